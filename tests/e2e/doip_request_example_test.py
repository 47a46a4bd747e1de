"""The C++ request example against harwick-ecusim, started on a free loopback port for these
tests: its responses, negative responses, and the failures it names."""

import json
import os
import socket
import subprocess
import tempfile
import unittest
from pathlib import Path

import ecu_simulator

EXAMPLE = os.environ["HARWICK_DOIP_REQUEST"]
ECU_SIMULATOR = os.environ["HARWICK_ECUSIM"]
EXAMPLES = Path(os.environ["HARWICK_EXAMPLES_DIRECTORY"])
VIN = "62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31"


def run_example(*arguments):
    return subprocess.run([EXAMPLE, *map(str, arguments)], capture_output=True, text=True,
                          timeout=120)


class DoIpRequestExampleTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.simulator, cls.gateway = ecu_simulator.start(
            ECU_SIMULATOR, EXAMPLES / "doip-ecus.json", os.environ)

    @classmethod
    def tearDownClass(cls):
        ecu_simulator.stop(cls.simulator)

    def test_prints_the_responses_and_exits_with_their_outcome(self):
        cases = [
            ("EngineControl", "22F190", 0, f"EngineControl: {VIN}\n"),
            ("BrakeControl", "22f1aa", 1,
             "BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)\n"),
            # A suppressed positive response: the request has none.
            ("BodyControl", "3E80", 0, ""),
        ]
        for ecu, hexbytes, status, output in cases:
            with self.subTest(ecu=ecu, request=hexbytes):
                run = run_example(EXAMPLES / "doip.json", ecu, hexbytes, self.gateway)
                self.assertEqual(status, run.returncode, run.stderr)
                self.assertEqual(output, run.stdout)

    def test_takes_the_configurations_gateway_when_none_is_given(self):
        with tempfile.TemporaryDirectory() as folder:
            config = json.loads((EXAMPLES / "doip.json").read_text())
            config["busSystem"]["comParams"]["DoIpGateway"] = self.gateway
            path = Path(folder) / "doip.json"
            path.write_text(json.dumps(config))
            run = run_example(path, "EngineControl", "22F190")
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual(f"EngineControl: {VIN}\n", run.stdout)

    def test_a_refused_request_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            config = json.loads((EXAMPLES / "doip.json").read_text())
            del config["ecus"][0]["comParams"]["CP_DoIPLogicalEcuAddress"]
            path = Path(folder) / "doip.json"
            path.write_text(json.dumps(config))
            run = run_example(path, "EngineControl", "22F190", self.gateway)
        self.assertEqual(1, run.returncode)
        self.assertEqual("", run.stdout)
        self.assertRegex(run.stderr, r"^doip-request: .*CP_DoIPLogicalEcuAddress.*\n$")

    def test_a_gateway_that_is_not_there_fails_the_set_up(self):
        with socket.socket() as unused:
            unused.bind(("127.0.0.1", 0))
            gateway = f"127.0.0.1:{unused.getsockname()[1]}"
        run = run_example(EXAMPLES / "doip.json", "EngineControl", "22F190", gateway)
        self.assertEqual(1, run.returncode)
        self.assertIn(f"DoIP entity {gateway}: cannot connect: connection refused", run.stderr)

    def test_a_network_the_builder_refuses_is_named(self):
        run = run_example(EXAMPLES / "vehicle.json", "EngineControl", "22F190", self.gateway)
        self.assertEqual(1, run.returncode)
        self.assertEqual("", run.stdout)
        self.assertRegex(run.stderr, r"^doip-request: [^\n]+\n$")

    def test_names_an_ecu_the_network_lacks(self):
        run = run_example(EXAMPLES / "doip.json", "EngineControll", "22F190", self.gateway)
        self.assertEqual(2, run.returncode)
        self.assertEqual("doip-request: no ECU named EngineControll\n", run.stderr)

    def test_bad_usage(self):
        for arguments in [(), ("doip.json", "EngineControl"), ("doip.json", "EngineControl", "2"),
                          ("doip.json", "EngineControl", "2G")]:
            with self.subTest(arguments=arguments):
                run = run_example(*arguments)
                self.assertEqual(2, run.returncode)
                self.assertIn("usage: doip-request CONFIG_FILE ECU HEXBYTES", run.stderr)


if __name__ == "__main__":
    unittest.main()
