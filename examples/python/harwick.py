"""A small ctypes binding of HarwickManagerC, the C interface of HarwickManager.

open_network() sets a network up from a configuration file, copies what it holds into plain
Python objects and tears it down again when the with-block ends:

    with harwick.open_network("examples/vehicle.json") as network:
        for ecu in network.ecus:
            print(ecu.name, ecu.channel.com_params)

The builder is the one the configuration's types choose, unless builder= names one. A network set
up with the DoIP builder takes requests while the with-block runs:

    with harwick.open_network("examples/doip.json", gateway="127.0.0.1:13400") as network:
        for response in network.request("EngineControl", bytes.fromhex("22F190")):
            print(response.ecu, response.data.hex(), response.negative_name)

The shared library is the one HARWICK_LIBRARY names, else the one of this repository's build
tree (release, then dev), else the installed one the system's loader finds. Paths may be str,
bytes or path objects; they reach the library as os.fsencode makes them (UTF-8 on Windows).
"""

import ctypes
import ctypes.util
import json
import os
import sys
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, List, Optional

LIBRARY_ENVIRONMENT_VARIABLE = "HARWICK_LIBRARY"
# Windows names its libraries without a prefix, and a build tree keeps them beside the programs.
if sys.platform == "win32":
    LIBRARY_FILE, LIBRARY_FOLDER = "HarwickManagerC.dll", "bin"
else:
    LIBRARY_FILE, LIBRARY_FOLDER = "libHarwickManagerC.so", "lib"

# As harwick_builder: CHOSEN takes the builder the configuration's types choose, as harwickctl does.
BUILDER_CHOSEN = 0
BUILDER_FLEXRAY = 1
BUILDER_DOIP = 2
BUILDER_RTE = 3


class HarwickError(Exception):
    """A call of the C interface failed; the message is the library's."""

    def __init__(self, status: int, status_text: str, message: str):
        super().__init__(message or status_text)
        self.status = status
        self.status_text = status_text


class _Options(ctypes.Structure):
    _fields_ = [
        ("builder", ctypes.c_int),
        ("appl_name", ctypes.c_char_p),
        ("module_directory", ctypes.c_char_p),
    ]


def _candidate_libraries() -> List[str]:
    given = os.environ.get(LIBRARY_ENVIRONMENT_VARIABLE)
    if given:
        return [given]
    repository = Path(__file__).resolve().parent.parent.parent
    candidates = [
        repository / "build" / preset / LIBRARY_FOLDER / LIBRARY_FILE
        for preset in ("release", "dev")
    ]
    found = [str(path) for path in candidates if path.is_file()]
    installed = ctypes.util.find_library("HarwickManagerC")
    if installed:
        found.append(installed)
    return found


def _load_library() -> ctypes.CDLL:
    candidates = _candidate_libraries()
    if not candidates:
        raise OSError(
            f"{LIBRARY_FILE} not found: build the repository, install it, "
            f"or set {LIBRARY_ENVIRONMENT_VARIABLE}"
        )
    library = ctypes.CDLL(candidates[0])
    _declare(library)
    return library


def _declare(library: ctypes.CDLL) -> None:
    handle = ctypes.c_void_p
    text = ctypes.c_char_p
    size = ctypes.c_size_t
    out_handle = ctypes.POINTER(ctypes.c_void_p)
    out_text = ctypes.POINTER(ctypes.c_char_p)
    out_size = ctypes.POINTER(ctypes.c_size_t)
    signatures = {
        "harwick_get_version": [ctypes.POINTER(ctypes.c_int)] * 3,
        "harwick_network_open": [text, ctypes.POINTER(_Options), out_handle],
        "harwick_network_open_gateway": [text, ctypes.POINTER(_Options), text, out_handle],
        "harwick_network_request": [
            handle,
            text,
            ctypes.POINTER(ctypes.c_ubyte),
            size,
            ctypes.c_uint,
            out_handle,
        ],
        "harwick_responses_count": [handle, out_size],
        "harwick_responses_at": [
            handle,
            size,
            out_text,
            ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte)),
            out_size,
        ],
        "harwick_responses_free": [handle],
        "harwick_network_close": [handle],
        "harwick_network_bus_system": [handle, out_handle],
        "harwick_network_ecu_count": [handle, out_size],
        "harwick_network_ecu_at": [handle, size, out_handle],
        "harwick_network_func_group_count": [handle, out_size],
        "harwick_network_func_group_at": [handle, size, out_handle],
        "harwick_ecu_name": [handle, out_text],
        "harwick_ecu_channel": [handle, out_handle],
        "harwick_ecu_transmitter_count": [handle, out_size],
        "harwick_ecu_transmitter_at": [handle, size, out_handle],
        "harwick_ecu_receiver_count": [handle, out_size],
        "harwick_ecu_receiver_at": [handle, size, out_handle],
        "harwick_func_group_name": [handle, out_text],
        "harwick_func_group_channel": [handle, out_handle],
        "harwick_func_group_transmitter_count": [handle, out_size],
        "harwick_func_group_transmitter_at": [handle, size, out_handle],
        "harwick_func_group_member_count": [handle, out_size],
        "harwick_func_group_member_at": [handle, size, out_handle],
        "harwick_resource_id": [handle, out_text, out_text, out_text],
        "harwick_resource_is_made": [handle, ctypes.POINTER(ctypes.c_int)],
        "harwick_resource_module": [handle, out_text],
        "harwick_resource_link_count": [handle, out_size],
        "harwick_resource_link_at": [handle, size, out_text, out_text],
        "harwick_resource_com_param_count": [handle, out_size],
        "harwick_resource_com_param_at": [handle, size, out_text, out_text],
        "harwick_network_services": [handle, text, out_handle],
        "harwick_network_call": [handle, text, text, text, ctypes.c_uint, out_handle],
        "harwick_free": [handle],
    }
    for name, argument_types in signatures.items():
        function = getattr(library, name)
        function.argtypes = argument_types
        function.restype = ctypes.c_int
    library.harwick_last_error.argtypes = []
    library.harwick_last_error.restype = ctypes.c_char_p
    library.harwick_status_text.argtypes = [ctypes.c_int]
    library.harwick_status_text.restype = ctypes.c_char_p
    library.harwick_negative_response_name.argtypes = [ctypes.c_int]
    library.harwick_negative_response_name.restype = ctypes.c_char_p


_library: Optional[ctypes.CDLL] = None


def library() -> ctypes.CDLL:
    global _library
    if _library is None:
        _library = _load_library()
    return _library


def _decode(text: Optional[bytes]) -> str:
    # The library's texts are UTF-8, but a message may quote a file name or content that is not:
    # such bytes are shown as U+FFFD rather than hide the message behind a UnicodeDecodeError.
    return text.decode("utf-8", errors="replace") if text is not None else ""


def _call(name: str, *arguments) -> None:
    status = getattr(library(), name)(*arguments)
    if status != 0:
        raise HarwickError(
            status,
            _decode(library().harwick_status_text(status)),
            _decode(library().harwick_last_error()),
        )


def _text(pointer: ctypes.c_char_p) -> str:
    return _decode(pointer.value)


def _count(name: str, handle) -> int:
    count = ctypes.c_size_t()
    _call(name, handle, ctypes.byref(count))
    return count.value


def _handles(count_name: str, at_name: str, handle) -> List[ctypes.c_void_p]:
    handles = []
    for index in range(_count(count_name, handle)):
        element = ctypes.c_void_p()
        _call(at_name, handle, index, ctypes.byref(element))
        handles.append(element)
    return handles


def _name(name: str, handle) -> str:
    value = ctypes.c_char_p()
    _call(name, handle, ctypes.byref(value))
    return _text(value)


def _handle(name: str, handle) -> ctypes.c_void_p:
    element = ctypes.c_void_p()
    _call(name, handle, ctypes.byref(element))
    return element


def _pairs(count_name: str, at_name: str, handle) -> List[tuple]:
    pairs = []
    for index in range(_count(count_name, handle)):
        first, second = ctypes.c_char_p(), ctypes.c_char_p()
        _call(at_name, handle, index, ctypes.byref(first), ctypes.byref(second))
        pairs.append((_text(first), _text(second)))
    return pairs


@dataclass
class Resource:
    key: str
    type: str
    role: str
    made: bool
    module: str
    links: List[tuple] = field(default_factory=list)  # (kind, key)
    com_params: Dict[str, str] = field(default_factory=dict)


@dataclass
class Ecu:
    name: str
    channel: Resource
    transmitters: List[Resource]
    receivers: List[Resource]


@dataclass
class FuncGroup:
    name: str
    channel: Resource
    transmitters: List[Resource]
    members: List[str]


@dataclass
class Response:
    """One final response: positive, or negative (7F, the service, the code)."""

    ecu: str
    data: bytes

    @property
    def negative_code(self) -> Optional[int]:
        return self.data[2] if len(self.data) >= 3 and self.data[0] == 0x7F else None

    @property
    def negative_name(self) -> Optional[str]:
        code = self.negative_code
        return None if code is None else library().harwick_negative_response_name(code).decode()


def _read_responses(handle) -> List[Response]:
    responses = []
    for index in range(_count("harwick_responses_count", handle)):
        ecu = ctypes.c_char_p()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        size = ctypes.c_size_t()
        _call(
            "harwick_responses_at",
            handle,
            index,
            ctypes.byref(ecu),
            ctypes.byref(data),
            ctypes.byref(size),
        )
        responses.append(Response(_text(ecu), bytes(data[: size.value])))
    return responses


@dataclass
class Network:
    bus_system: Resource
    ecus: List[Ecu]
    func_groups: List[FuncGroup]
    _handle: Optional[ctypes.c_void_p] = field(default=None, repr=False, compare=False)

    def request(self, target: str, request: bytes, timeout_ms: int = 0) -> List[Response]:
        """Sends the UDS request to the ECU, or functional group, of that name and returns the
        final responses: one for an ECU, those of the members that answered in time for a group,
        only a negative one when the request suppresses its positive response. timeout_ms, when
        not 0, replaces CP_P2Max and bounds the whole request.
        Raises HarwickError (its status_text says which failure: HARWICK_ERROR_TIMEOUT, ...)."""
        if self._handle is None:
            raise HarwickError(1, "HARWICK_ERROR_INVALID_ARGUMENT", "the network is closed")
        data = (ctypes.c_ubyte * len(request)).from_buffer_copy(request)
        responses = ctypes.c_void_p()
        _call(
            "harwick_network_request",
            self._handle,
            target.encode(),
            data,
            len(request),
            timeout_ms,
            ctypes.byref(responses),
        )
        try:
            return _read_responses(responses)
        finally:
            library().harwick_responses_free(responses)

    def services(self, ecu: str) -> List[dict]:
        """The diagnostic services of the ECU (a base variant or ECU variant) in the ODX data the
        network was opened from: each a dict with name, layer, job, prefix, request and responses.
        Raises HarwickError (HARWICK_ERROR_REFUSED where the data refuses)."""
        return _json_of("harwick_network_services", self._open_handle(), ecu.encode())

    def call(self, ecu: str, service: str, **values) -> dict:
        """Sends the request of the service, made from the physical values given by parameter
        name (a number, a text, hex for bytes, a dict for a structure, a list for a field), to the
        ECU and returns its response decoded: response, positive, params, units, ecu, bytes, and
        nrc and nrcName for a negative response. Raises HarwickError."""
        return _json_of(
            "harwick_network_call",
            self._open_handle(),
            ecu.encode(),
            service.encode(),
            json.dumps(values).encode(),
            0,
        )

    def _open_handle(self):
        if self._handle is None:
            raise HarwickError(1, "HARWICK_ERROR_INVALID_ARGUMENT", "the network is closed")
        return self._handle


def _json_of(name: str, *arguments):
    # The library's text is the caller's to free, whatever parsing it makes of it.
    pointer = ctypes.c_void_p()
    _call(name, *arguments, ctypes.byref(pointer))
    try:
        return json.loads(_decode(ctypes.string_at(pointer)))
    finally:
        library().harwick_free(pointer)


def _read_resource(handle) -> Resource:
    key, kind, role = ctypes.c_char_p(), ctypes.c_char_p(), ctypes.c_char_p()
    _call("harwick_resource_id", handle, ctypes.byref(key), ctypes.byref(kind), ctypes.byref(role))
    made = ctypes.c_int()
    _call("harwick_resource_is_made", handle, ctypes.byref(made))
    return Resource(
        key=_text(key),
        type=_text(kind),
        role=_text(role),
        made=bool(made.value),
        module=_name("harwick_resource_module", handle),
        links=_pairs("harwick_resource_link_count", "harwick_resource_link_at", handle),
        com_params=dict(
            _pairs("harwick_resource_com_param_count", "harwick_resource_com_param_at", handle)
        ),
    )


def _read_resources(count_name: str, at_name: str, handle) -> List[Resource]:
    return [_read_resource(element) for element in _handles(count_name, at_name, handle)]


def _read_ecu(handle) -> Ecu:
    return Ecu(
        name=_name("harwick_ecu_name", handle),
        channel=_read_resource(_handle("harwick_ecu_channel", handle)),
        transmitters=_read_resources(
            "harwick_ecu_transmitter_count", "harwick_ecu_transmitter_at", handle
        ),
        receivers=_read_resources(
            "harwick_ecu_receiver_count", "harwick_ecu_receiver_at", handle
        ),
    )


def _read_func_group(handle) -> FuncGroup:
    members = _handles("harwick_func_group_member_count", "harwick_func_group_member_at", handle)
    return FuncGroup(
        name=_name("harwick_func_group_name", handle),
        channel=_read_resource(_handle("harwick_func_group_channel", handle)),
        transmitters=_read_resources(
            "harwick_func_group_transmitter_count", "harwick_func_group_transmitter_at", handle
        ),
        members=[_name("harwick_ecu_name", member) for member in members],
    )


def _read_network(handle) -> Network:
    return Network(
        _handle=handle,
        bus_system=_read_resource(_handle("harwick_network_bus_system", handle)),
        ecus=[
            _read_ecu(ecu)
            for ecu in _handles("harwick_network_ecu_count", "harwick_network_ecu_at", handle)
        ],
        func_groups=[
            _read_func_group(group)
            for group in _handles(
                "harwick_network_func_group_count", "harwick_network_func_group_at", handle
            )
        ],
    )


class open_network:
    """Sets the network of the configuration file up for the with-block; raises HarwickError.
    A folder is read as the PDX archives in it, together as one vehicle."""

    def __init__(
        self,
        config_path,
        builder=BUILDER_CHOSEN,
        appl_name=None,
        module_directory=None,
        gateway=None,
    ):
        self._gateway = gateway.encode() if gateway is not None else None
        self._options = _Options(
            builder,
            appl_name.encode() if appl_name is not None else None,
            os.fsencode(module_directory) if module_directory is not None else None,
        )
        self._config_path = os.fsencode(config_path)
        self._handle = None

    def __enter__(self) -> Network:
        handle = ctypes.c_void_p()
        if self._gateway is None:
            _call(
                "harwick_network_open",
                self._config_path,
                ctypes.byref(self._options),
                ctypes.byref(handle),
            )
        else:
            _call(
                "harwick_network_open_gateway",
                self._config_path,
                ctypes.byref(self._options),
                self._gateway,
                ctypes.byref(handle),
            )
        self._handle = handle
        try:
            self._network = _read_network(handle)
            return self._network
        except BaseException:
            self._close()
            raise

    def __exit__(self, *exception) -> None:
        self._close()

    def _close(self) -> None:
        handle, self._handle = self._handle, None
        network = getattr(self, "_network", None)
        if network is not None:
            network._handle = None
        if handle is not None:
            _call("harwick_network_close", handle)


def version() -> str:
    parts = [ctypes.c_int() for _ in range(3)]
    _call("harwick_get_version", *(ctypes.byref(part) for part in parts))
    return ".".join(str(part.value) for part in parts)
