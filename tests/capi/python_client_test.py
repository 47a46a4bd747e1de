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


class RequestClientTest(unittest.TestCase):
    """request.py against harwick-ecusim on a free loopback port, started for these tests."""

    @classmethod
    def setUpClass(cls):
        # The sanitizer runtime preloaded for the interpreter is not the simulator's: an
        # instrumented program brings its own.
        environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
        cls.simulator, cls.gateway = ecu_simulator.start(
            ECU_SIMULATOR, EXAMPLES / "doip-ecus.json", environment)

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
