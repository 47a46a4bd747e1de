"""Runs the Python client of the C interface as a process, as a test engineer would."""

import importlib.util
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

CLIENT = os.environ["HARWICK_PYTHON_CLIENT"]
EXAMPLES = Path(os.environ["HARWICK_EXAMPLES_DIRECTORY"])
REQUEST_CLIENT = str(Path(CLIENT).with_name("request.py"))
ECU_SIMULATOR = os.environ["HARWICK_ECUSIM"]
CLIENT_FOLDER = Path(CLIENT).parent
sys.path.insert(0, str(CLIENT_FOLDER))
import ecu_simulator  # noqa: E402
import harwick  # noqa: E402  (the client's own folder first)
import harwick_build  # noqa: E402


def run_client(*arguments, environment=None):
    return subprocess.run(
        [sys.executable, CLIENT, *arguments],
        capture_output=True,
        text=True,
        env=environment if environment is not None else os.environ,
        timeout=60,
    )


def installed_tree(prefix, with_modules):
    """The C interface and the com module library copied into <prefix>/lib, as an install lays
    them out, with the sample modules in <prefix>/lib/harwick/modules or without them; the
    environment that has the client load them from there."""
    libraries = prefix / "lib"
    libraries.mkdir()
    (prefix / "modules").mkdir()
    for variable in ("HARWICK_LIBRARY", "HARWICK_COM_MODULE_LIBRARY"):
        shutil.copy(os.environ[variable], libraries)
    if with_modules:
        shutil.copytree(os.environ["HARWICK_MODULE_DIRECTORY"], libraries / "harwick" / "modules",
                        ignore=shutil.ignore_patterns("CMakeFiles", "*.cmake", "Makefile"))
    library = libraries / Path(os.environ["HARWICK_LIBRARY"]).name
    search_path = os.pathsep.join(filter(None, [str(libraries), os.environ.get("LD_LIBRARY_PATH")]))
    return dict(os.environ, HARWICK_LIBRARY=str(library), LD_LIBRARY_PATH=search_path)


class ListEcusClientTest(unittest.TestCase):
    def test_prints_every_ecu_of_the_example_vehicle_with_its_can_identifiers(self):
        run = run_client()
        self.assertEqual(0, run.returncode, run.stderr)
        lines = run.stdout.splitlines()
        self.assertTrue(lines[0].startswith("Bus system Vehicle_CAN (BusSystem) from Quern050"))
        self.assertIn(
            "ECU EngineControl: CP_CanPhysReqId=0x7E0 CP_CanRespUSDTId=0x7E8 CP_CanRespUUDTId=0x5E8", lines
        )
        self.assertIn("ECU ChassisDomain: no CAN identifiers", lines)
        self.assertIn(
            "Functional group Emissions (EngineControl, Transmission): CP_CanFuncReqId=0x7DF", lines
        )
        self.assertEqual(10, sum(line.startswith("ECU ") for line in lines))

    def test_prints_short_named_can_identifiers_too(self):
        # The example vehicle names its identifiers the ISO way; an older file's short names are
        # written into this test's own copy of it.
        vehicle = json.loads((EXAMPLES / "vehicle.json").read_text())
        transmission = next(ecu for ecu in vehicle["ecus"] if ecu["key"] == "Transmission")
        transmission["comParams"] = {
            "CanIdRequest": "0x7E1",
            "CanIdResponse": "0x7E9",
            "CP_P2Max": "50000",
        }
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as config:
            json.dump(vehicle, config)
        try:
            run = run_client(config.name)
        finally:
            os.unlink(config.name)
        self.assertEqual(0, run.returncode, run.stderr)
        lines = run.stdout.splitlines()
        self.assertIn("ECU Transmission: CanIdRequest=0x7E1 CanIdResponse=0x7E9", lines)
        self.assertIn(
            "ECU EngineControl: CP_CanPhysReqId=0x7E0 CP_CanRespUSDTId=0x7E8 CP_CanRespUUDTId=0x5E8", lines
        )

    def test_a_broken_file_fails_with_the_readers_place_and_cause(self):
        run = run_client(str(EXAMPLES / "broken" / "malformed.json"))
        self.assertEqual(1, run.returncode)
        self.assertEqual("", run.stdout)
        self.assertIn("HARWICK_ERROR_CONFIG: ", run.stderr)
        self.assertIn("malformed.json: line 4, column 77: malformed JSON", run.stderr)

    def test_a_network_the_director_refuses_fails_with_the_librarys_cause(self):
        run = run_client(str(EXAMPLES / "problems" / "foreign-link.json"))
        self.assertEqual(1, run.returncode)
        self.assertIn("HARWICK_ERROR_NETWORK: set-up failed: Network construction failed "
                      "(cause: Director could not inter-connect resource.)", run.stderr)

    def test_a_library_without_modules_beside_it_says_how_to_give_them(self):
        with tempfile.TemporaryDirectory() as prefix:
            run = run_client(environment=installed_tree(Path(prefix), with_modules=False))
        self.assertEqual(1, run.returncode)
        self.assertIn(
            "HARWICK_ERROR_MODULES: no module directory: the sample modules' directory of the "
            f"libraries' tree, {prefix}/lib/harwick/modules, does not exist; give one with "
            "harwick_options.module_directory",
            run.stderr,
        )

    # <prefix>/modules stands for Debian's /usr/lib/modules, the kernel's, which is no place of
    # ours even when it exists.
    def test_an_installed_library_loads_the_modules_of_its_install_tree(self):
        with tempfile.TemporaryDirectory() as prefix:
            run = run_client(environment=installed_tree(Path(prefix), with_modules=True))
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertIn("ECU Transmission: CP_CanPhysReqId=0x7E1 CP_CanRespUSDTId=0x7E9",
                      run.stdout.splitlines())

    def test_a_library_that_is_not_there_is_named(self):
        environment = dict(os.environ, HARWICK_LIBRARY="/no/such/libHarwickManagerC.so")
        run = run_client(environment=environment)
        self.assertNotEqual(0, run.returncode)
        self.assertIn("/no/such/libHarwickManagerC.so", run.stderr)


def start_simulator(test_class):
    """harwick-ecusim of the example DoIP ECUs on a free loopback port, for the class's tests."""
    # The sanitizer runtime preloaded for the interpreter is not the simulator's: an
    # instrumented program brings its own.
    environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    test_class.simulator, test_class.gateway = ecu_simulator.start(
        ECU_SIMULATOR, EXAMPLES / "doip-ecus.json", environment)


class RequestClientTest(unittest.TestCase):
    """request.py against harwick-ecusim on a free loopback port, started for these tests."""

    @classmethod
    def setUpClass(cls):
        start_simulator(cls)

    @classmethod
    def tearDownClass(cls):
        ecu_simulator.stop(cls.simulator)

    def request(self, ecu, hexbytes, gateway=None):
        return subprocess.run(
            [sys.executable, REQUEST_CLIENT, str(EXAMPLES / "doip.json"), ecu, hexbytes,
             "--gateway", gateway or self.gateway],
            capture_output=True,
            text=True,
            timeout=60,
        )

    def test_without_a_builder_the_doip_vehicles_types_choose_the_doip_builder(self):
        with harwick.open_network(EXAMPLES / "doip.json", gateway=self.gateway) as network:
            responses = network.request("EngineControl", bytes.fromhex("22F190"))
        self.assertEqual(["EngineControl"], [response.ecu for response in responses])

    def test_a_gateway_for_a_vehicle_of_another_builder_names_the_doip_builder(self):
        with self.assertRaises(harwick.HarwickError) as raised:
            with harwick.open_network(EXAMPLES / "vehicle.json", gateway=self.gateway):
                pass
        self.assertEqual(
            "harwick_network_open_gateway: a gateway is only for HARWICK_BUILDER_DOIP; the "
            "configuration's types chose the rte builder",
            str(raised.exception),
        )

    def test_reads_the_vin_of_an_ecu(self):
        run = self.request("EngineControl", "22F190")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual(
            "EngineControl: 62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31\n",
            run.stdout,
        )

    def test_a_refused_request_prints_its_negative_responses_name(self):
        run = self.request("BrakeControl", "22F1AA")
        self.assertEqual(1, run.returncode)
        self.assertEqual(
            "BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)\n", run.stdout
        )

    def test_a_functional_request_gives_every_members_response(self):
        run = self.request("AllEcus", "22F190")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual(
            ["EngineControl", "BrakeControl", "BodyControl"],
            [line.split(":")[0] for line in run.stdout.splitlines()],
        )

    def test_a_gateway_that_is_not_there_is_a_clear_error(self):
        with socket.socket() as unused:
            unused.bind(("127.0.0.1", 0))
            gateway = f"127.0.0.1:{unused.getsockname()[1]}"
        run = self.request("EngineControl", "22F190", gateway)
        self.assertEqual(1, run.returncode)
        self.assertIn(f"HARWICK_ERROR_NETWORK: set-up failed: DoIP gateway Vehicle_DoIP: "
                      f"DoIP entity {gateway}: cannot connect: connection refused", run.stderr)
# EngineControl's VIN read (22 F190, then 62 F190 and 17 ASCII characters) and the negative
# response whose code the data names, laid into the example DoIP vehicle.
VIN_READ = """
<DIAG-DATA-DICTIONARY-SPEC><DATA-OBJECT-PROPS>
<DATA-OBJECT-PROP ID="D.Vin"><SHORT-NAME>D.Vin</SHORT-NAME>
<COMPU-METHOD><CATEGORY>IDENTICAL</CATEGORY></COMPU-METHOD>
<DIAG-CODED-TYPE BASE-DATA-TYPE="A_ASCIISTRING" xsi:type="STANDARD-LENGTH-TYPE">
<BIT-LENGTH>136</BIT-LENGTH></DIAG-CODED-TYPE>
<PHYSICAL-TYPE BASE-DATA-TYPE="A_UNICODE2STRING"/></DATA-OBJECT-PROP>
<DATA-OBJECT-PROP ID="D.Nrc"><SHORT-NAME>D.Nrc</SHORT-NAME>
<COMPU-METHOD><CATEGORY>TEXTTABLE</CATEGORY><COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>
<COMPU-SCALE><LOWER-LIMIT>49</LOWER-LIMIT><UPPER-LIMIT>49</UPPER-LIMIT>
<COMPU-CONST><VT>RequestOutOfRange</VT></COMPU-CONST></COMPU-SCALE>
</COMPU-SCALES></COMPU-INTERNAL-TO-PHYS></COMPU-METHOD>
<DIAG-CODED-TYPE BASE-DATA-TYPE="A_UINT32" xsi:type="STANDARD-LENGTH-TYPE">
<BIT-LENGTH>8</BIT-LENGTH></DIAG-CODED-TYPE>
<PHYSICAL-TYPE BASE-DATA-TYPE="A_UNICODE2STRING"/></DATA-OBJECT-PROP>
</DATA-OBJECT-PROPS></DIAG-DATA-DICTIONARY-SPEC>
<DIAG-COMMS>
<DIAG-SERVICE ID="DS.VIN_Read"><SHORT-NAME>VIN_Read</SHORT-NAME><REQUEST-REF ID-REF="RQ.Vin"/>
<POS-RESPONSE-REFS><POS-RESPONSE-REF ID-REF="PR.Vin"/></POS-RESPONSE-REFS>
<NEG-RESPONSE-REFS><NEG-RESPONSE-REF ID-REF="NR"/></NEG-RESPONSE-REFS></DIAG-SERVICE>
<DIAG-SERVICE ID="DS.Missing_Read"><SHORT-NAME>Missing_Read</SHORT-NAME>
<REQUEST-REF ID-REF="RQ.Missing"/>
<NEG-RESPONSE-REFS><NEG-RESPONSE-REF ID-REF="NR"/></NEG-RESPONSE-REFS></DIAG-SERVICE>
</DIAG-COMMS>
<REQUESTS>
<REQUEST ID="RQ.Vin"><SHORT-NAME>RQ.Vin</SHORT-NAME><PARAMS>{sid}{did}</PARAMS></REQUEST>
<REQUEST ID="RQ.Missing"><SHORT-NAME>RQ.Missing</SHORT-NAME><PARAMS>{sid}{missing}</PARAMS>
</REQUEST>
</REQUESTS>
<POS-RESPONSES><POS-RESPONSE ID="PR.Vin"><SHORT-NAME>PR.Vin</SHORT-NAME><PARAMS>{positive}{did}
<PARAM xsi:type="VALUE"><SHORT-NAME>VIN</SHORT-NAME><BYTE-POSITION>3</BYTE-POSITION>
<DOP-REF ID-REF="D.Vin"/></PARAM></PARAMS></POS-RESPONSE></POS-RESPONSES>
<NEG-RESPONSES><NEG-RESPONSE ID="NR"><SHORT-NAME>NR</SHORT-NAME><PARAMS>{negative}
<PARAM xsi:type="MATCHING-REQUEST-PARAM"><SHORT-NAME>SIDRQ</SHORT-NAME>
<BYTE-POSITION>1</BYTE-POSITION><REQUEST-BYTE-POS>0</REQUEST-BYTE-POS><BYTE-LENGTH>1</BYTE-LENGTH>
</PARAM>
<PARAM xsi:type="VALUE"><SHORT-NAME>NRC</SHORT-NAME><BYTE-POSITION>2</BYTE-POSITION>
<DOP-REF ID-REF="D.Nrc"/></PARAM></PARAMS></NEG-RESPONSE></NEG-RESPONSES>
"""


def coded_const(name, byte, value, bits):
    return (f'<PARAM xsi:type="CODED-CONST"><SHORT-NAME>{name}</SHORT-NAME>'
            f"<BYTE-POSITION>{byte}</BYTE-POSITION><CODED-VALUE>{value}</CODED-VALUE>"
            '<DIAG-CODED-TYPE BASE-DATA-TYPE="A_UINT32" xsi:type="STANDARD-LENGTH-TYPE">'
            f"<BIT-LENGTH>{bits}</BIT-LENGTH></DIAG-CODED-TYPE></PARAM>")


def write_services_vehicle(path):
    services = VIN_READ.format(
        sid=coded_const("SID", 0, 34, 8), did=coded_const("DID", 1, 61840, 16),
        missing=coded_const("DID", 1, 61866, 16), positive=coded_const("SID", 0, 98, 8),
        negative=coded_const("SID", 0, 127, 8))
    with zipfile.ZipFile(path, "w") as archive:
        for entry in sorted((EXAMPLES / "odx" / "doip-vehicle").iterdir()):
            text = entry.read_text(encoding="utf-8")
            if entry.name == "DoIP_Vehicle.odx-d":
                name = "<SHORT-NAME>EngineControl</SHORT-NAME>"
                text = text.replace(name, name + services, 1)
            archive.writestr(entry.name, text)


@unittest.skipUnless(os.environ.get("HARWICK_TEST_HAS_ODX_READER") == "1",
                     "the build has no ODX reader")
class ServicesClientTest(unittest.TestCase):
    """network.services and network.call against harwick-ecusim on a free loopback port."""

    @classmethod
    def setUpClass(cls):
        start_simulator(cls)
        cls.folder = tempfile.TemporaryDirectory()
        cls.vehicle = Path(cls.folder.name) / "vehicle.pdx"
        write_services_vehicle(cls.vehicle)

    @classmethod
    def tearDownClass(cls):
        ecu_simulator.stop(cls.simulator)
        cls.folder.cleanup()

    def test_lists_the_services_of_the_ecu(self):
        with harwick.open_network(self.vehicle, gateway=self.gateway) as network:
            services = network.services("EngineControl")
        self.assertEqual([("VIN_Read", "22F190"), ("Missing_Read", "22F1AA")],
                         [(service["name"], service["prefix"]) for service in services])

    def test_calls_a_service_and_returns_its_decoded_response(self):
        with harwick.open_network(self.vehicle, gateway=self.gateway) as network:
            result = network.call("EngineControl", "VIN_Read")
        self.assertEqual({"SID": 98, "DID": 61840, "VIN": "WHARWICK000000001"}, result["params"])
        self.assertEqual(("PR.Vin", True, "EngineControl"),
                         (result["response"], result["positive"], result["ecu"]))

    def test_a_negative_response_is_named_as_the_data_names_its_code(self):
        with harwick.open_network(self.vehicle, gateway=self.gateway) as network:
            result = network.call("EngineControl", "Missing_Read")
        self.assertEqual(("NR", False, "0x31", "RequestOutOfRange"),
                         (result["response"], result["positive"], result["nrc"],
                          result["nrcName"]))

    def test_an_unknown_service_is_refused_with_its_name(self):
        with harwick.open_network(self.vehicle, gateway=self.gateway) as network:
            with self.assertRaises(harwick.HarwickError) as raised:
                network.call("EngineControl", "Unknown_Read")
        self.assertEqual("HARWICK_ERROR_REFUSED", raised.exception.status_text)
        self.assertIn('no service "Unknown_Read"', str(raised.exception))


class HarwickModuleTest(unittest.TestCase):
    def test_takes_paths_as_str_bytes_and_path_objects(self):
        for path in (str(EXAMPLES / "vehicle.json"), os.fsencode(EXAMPLES / "vehicle.json"),
                     EXAMPLES / "vehicle.json"):
            with self.subTest(path=path), harwick.open_network(path) as network:
                self.assertEqual(10, len(network.ecus))

    def test_a_folder_of_pdx_archives_opens_as_one_vehicle(self):
        with harwick.open_network(EXAMPLES / "odx" / "vehicle.pdx") as network:
            single = [ecu.name for ecu in network.ecus]
        with tempfile.TemporaryDirectory() as folder:
            for name in ("a.pdx", "b.pdx"):
                shutil.copy(EXAMPLES / "odx" / "vehicle.pdx", Path(folder) / name)
            with harwick.open_network(folder) as network:
                self.assertEqual(single, [ecu.name for ecu in network.ecus])
        self.assertTrue(single)

    # The reader's message quotes what it last read, here the byte 0xFF, which is no UTF-8.
    def test_a_file_with_an_ill_formed_utf8_byte_raises_harwick_error(self):
        with tempfile.NamedTemporaryFile("wb", suffix=".json", delete=False) as config:
            config.write(b'{"busSystem": {"key": "Vehicle\xff"}}')
        try:
            with self.assertRaises(harwick.HarwickError) as raised:
                with harwick.open_network(config.name):
                    pass
        finally:
            os.unlink(config.name)
        self.assertEqual("HARWICK_ERROR_CONFIG", raised.exception.status_text)
        self.assertIn("Vehicle\ufffd", str(raised.exception))

    # Here the message quotes the file name, whose byte 0xFF is no UTF-8.
    def test_a_message_with_ill_formed_utf8_raises_harwick_error(self):
        with tempfile.TemporaryDirectory() as folder:
            broken = os.path.join(os.fsencode(folder), b"broken-\xff.json")
            with open(broken, "wb") as file:
                file.write(b"{")
            for path in (broken, os.fsdecode(broken)):
                with self.subTest(path=path), self.assertRaises(harwick.HarwickError) as raised:
                    with harwick.open_network(path):
                        pass
                self.assertEqual("HARWICK_ERROR_CONFIG", raised.exception.status_text)
                self.assertIn("broken-\ufffd.json", str(raised.exception))

    def test_the_build_backends_version_is_the_libraries(self):
        self.assertEqual(harwick.version(), harwick_build.VERSION)

    # pyproject.toml names a backend in its own folder that needs nothing else: no index is
    # asked, not even for the backend.
    @unittest.skipUnless(importlib.util.find_spec("pip"), "pip is not installed")
    def test_pip_installs_the_client_without_a_network(self):
        with tempfile.TemporaryDirectory() as folder:
            target = Path(folder) / "site"
            install = subprocess.run(
                [sys.executable, "-m", "pip", "install", "--no-index", "--quiet",
                 "--disable-pip-version-check", "--target", str(target), str(CLIENT_FOLDER)],
                capture_output=True, text=True, timeout=120)
            self.assertEqual(0, install.returncode, install.stderr)
            self.assertTrue((target / "harwick.py").is_file())
            self.assertTrue((target / f"harwick-{harwick_build.VERSION}.dist-info").is_dir())


if __name__ == "__main__":
    unittest.main()
