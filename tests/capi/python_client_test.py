"""Runs the Python client of the C interface as a process, as a test engineer would."""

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


def run_client(*arguments, environment=None):
    return subprocess.run(
        [sys.executable, CLIENT, *arguments],
        capture_output=True,
        text=True,
        env=environment if environment is not None else os.environ,
        timeout=60,
    )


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
            lonely = Path(prefix) / "lib" / "libHarwickManagerC.so"
            lonely.parent.mkdir()
            shutil.copy(os.environ["HARWICK_LIBRARY"], lonely)
            run = run_client(environment=dict(os.environ, HARWICK_LIBRARY=str(lonely)))
        self.assertEqual(1, run.returncode)
        self.assertIn(
            "HARWICK_ERROR_MODULES: no module directory next to libHarwickManagerC.so; "
            "give one with harwick_options.module_directory",
            run.stderr,
        )

    def test_a_library_that_is_not_there_is_named(self):
        environment = dict(os.environ, HARWICK_LIBRARY="/no/such/libHarwickManagerC.so")
        run = run_client(environment=environment)
        self.assertNotEqual(0, run.returncode)
        self.assertIn("/no/such/libHarwickManagerC.so", run.stderr)


class RequestClientTest(unittest.TestCase):
    """request.py against harwick-ecusim on a free loopback port, started for these tests."""

    @classmethod
    def setUpClass(cls):
        cls.simulator = subprocess.Popen(
            [ECU_SIMULATOR, str(EXAMPLES / "doip-ecus.json"), "--port", "0", "--udp-port", "0"],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            text=True,
        )
        listening = cls.simulator.stdout.readline().split()
        if listening[:2] != ["listening", "on"]:
            cls.simulator.kill()
            raise RuntimeError(f"the simulator did not start: {listening}")
        cls.gateway = listening[2]

    @classmethod
    def tearDownClass(cls):
        cls.simulator.terminate()
        cls.simulator.wait(timeout=30)
        cls.simulator.stdout.close()
        cls.simulator.stdin.close()

    def request(self, ecu, hexbytes, gateway=None):
        return subprocess.run(
            [sys.executable, REQUEST_CLIENT, str(EXAMPLES / "doip.json"), ecu, hexbytes,
             "--gateway", gateway or self.gateway],
            capture_output=True,
            text=True,
            timeout=60,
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


if __name__ == "__main__":
    unittest.main()
