"""request.py and `harwickctl request` run side by side on one table of cases against the ECU
simulator: the same exit code, the same standard output, and the same cause on standard error;
and the Python examples end without a traceback when the library is missing or the reader of
their output has gone."""

import os
import subprocess
import sys
import unittest
from pathlib import Path

import ecu_simulator

CLIENT_FOLDER = Path(os.environ["HARWICK_PYTHON_CLIENT"]).parent
EXAMPLES = Path(os.environ["HARWICK_EXAMPLES_DIRECTORY"])
HARWICKCTL = os.environ["HARWICKCTL"]
ECU_SIMULATOR = os.environ["HARWICK_ECUSIM"]
# An instrumented program brings its own sanitizer runtime; the one preloaded for the
# interpreter is not for it.
NATIVE_ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}

VIN = "62 F1 90 57 48 41 52 57 49 43 4B 30 30 30 30 30 30 30 30 31"
# target, request bytes, exit code, standard output, what standard error says
CASES = [
    ("EngineControl", "22F190", 0, f"EngineControl: {VIN}\n", None),
    ("BrakeControl", "22F1AA", 1,
     "BrakeControl: 7F 22 31 (negative response 0x31 requestOutOfRange)\n", None),
    ("AllEcus", "22F190", 0,
     f"EngineControl: {VIN}\nBrakeControl: {VIN}\nBodyControl: {VIN}\n", None),
    ("AllEcus", "22F1AA", 1, "", "no member of AllEcus answered in time"),
    ("EngineControl", "3E80", 0,
     "EngineControl: no response awaited, the request suppresses it\n", None),
    ("EngineControll", "22F190", 2, "", "EngineControll"),
    ("EngineControl", "22F19", 2, "", '"22F19" is no request'),
]


class RequestParityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.simulator, cls.gateway = ecu_simulator.start(
            ECU_SIMULATOR, EXAMPLES / "doip-ecus.json", NATIVE_ENVIRONMENT)

    @classmethod
    def tearDownClass(cls):
        ecu_simulator.stop(cls.simulator)

    def run_both(self, target, hexbytes):
        arguments = [str(EXAMPLES / "doip.json"), target, hexbytes, "--gateway", self.gateway]
        tool = subprocess.run([HARWICKCTL, "request", *arguments], capture_output=True,
                              text=True, timeout=60, env=NATIVE_ENVIRONMENT)
        client = subprocess.run([sys.executable, str(CLIENT_FOLDER / "request.py"), *arguments],
                                capture_output=True, text=True, timeout=60)
        return tool, client

    def test_both_give_the_same_outcome(self):
        for target, hexbytes, code, output, cause in CASES:
            with self.subTest(target=target, request=hexbytes):
                tool, client = self.run_both(target, hexbytes)
                for name, run in (("harwickctl", tool), ("request.py", client)):
                    self.assertEqual(code, run.returncode, f"{name}: {run.stderr}")
                    self.assertEqual(output, run.stdout, name)
                    if cause is not None:
                        self.assertIn(cause, run.stderr, name)
                    self.assertNotIn("Traceback", run.stderr, name)


class ExampleEndingTest(unittest.TestCase):
    def run_example(self, script, *arguments, environment=None):
        return subprocess.run([sys.executable, str(CLIENT_FOLDER / script), *arguments],
                              capture_output=True, text=True, timeout=60,
                              env=environment if environment is not None else os.environ)

    def test_a_missing_library_is_named_without_a_traceback(self):
        environment = dict(os.environ, HARWICK_LIBRARY="/no/such/libHarwickManagerC.so")
        for script, arguments in (("list_ecus.py", []),
                                  ("request.py", [str(EXAMPLES / "doip.json"), "X", "22F190"])):
            with self.subTest(script=script):
                run = self.run_example(script, *arguments, environment=environment)
                self.assertEqual(1, run.returncode)
                self.assertIn("/no/such/libHarwickManagerC.so", run.stderr)
                self.assertNotIn("Traceback", run.stderr)

    def test_a_reader_that_has_gone_ends_the_listing_quietly(self):
        reading, writing = os.pipe()
        os.close(reading)  # gone before the first line is written
        try:
            run = subprocess.run([sys.executable, str(CLIENT_FOLDER / "list_ecus.py"),
                                  str(EXAMPLES / "vehicle.json")],
                                 stdout=writing, stderr=subprocess.PIPE, text=True, timeout=60)
        finally:
            os.close(writing)
        self.assertEqual("", run.stderr)
        self.assertEqual(1, run.returncode)


if __name__ == "__main__":
    unittest.main()
