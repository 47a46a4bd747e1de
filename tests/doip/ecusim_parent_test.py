"""harwick-ecusim ends when the process that started it is killed, and with --outlive-parent runs
on. The test is the simulator's subreaper, so that the orphan comes to it and its end can be
waited for and its status read."""

import ctypes
import os
import signal
import subprocess
import tempfile
import time
import unittest

SIMULATOR = os.environ["HARWICK_ECUSIM"]
CONFIG = os.environ["HARWICK_ECUSIM_CONFIG"]
PR_SET_CHILD_SUBREAPER = 36
# Upper bounds only, for a loaded machine.
PATIENCE_S = 60


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def wait_for(condition, what):
    for _ in range(PATIENCE_S * 20):
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise AssertionError(f"{what} within {PATIENCE_S} s")


class EndsWithItsParentTest(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.parent = None
        self.simulator = None

    def tearDown(self):
        if self.parent is not None:
            self.kill(self.parent)
        if self.simulator is not None:
            try:
                os.kill(self.simulator, signal.SIGKILL)
                os.waitpid(self.simulator, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
        self.scratch.cleanup()

    def exit_status(self, block):
        pid, status = os.waitpid(self.simulator, 0 if block else os.WNOHANG)
        if pid == 0:
            return None
        self.simulator = None
        return os.waitstatus_to_exitcode(status)

    def start_under_a_parent(self, *options):
        """A shell starts the simulator and waits for it; the simulator has said its port."""
        output = os.path.join(self.scratch.name, "simulator.out")
        environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
        self.parent = subprocess.Popen(
            ["sh", "-c", '"$@" >"$OUTPUT" & echo $!; wait', "sh", SIMULATOR, CONFIG, "--port",
             "0", "--udp-port", "0", *options],
            stdout=subprocess.PIPE, text=True, env=dict(environment, OUTPUT=output))
        self.simulator = int(self.parent.stdout.readline())
        self.parent.stdout.close()

        def listening():
            if self.parent.poll() is not None:
                raise AssertionError("the simulator ended before it said its port")
            if not os.path.exists(output):
                return False
            with open(output, encoding="utf-8") as lines:
                return lines.readline().startswith("listening on ")

        wait_for(listening, "the simulator did not say its port")

    def kill_the_parent(self):
        self.kill(self.parent)
        self.parent = None

    @staticmethod
    def kill(process):
        process.kill()
        process.wait(timeout=PATIENCE_S)

    def test_a_killed_parent_takes_the_simulator_with_it(self):
        self.start_under_a_parent()
        self.kill_the_parent()
        ended = []

        def simulator_ended():
            status = self.exit_status(block=False)
            if status is not None:
                ended.append(status)
            return ended

        wait_for(simulator_ended, "the simulator did not end after its parent was killed")
        # It stopped as it does when asked to, not by a signal.
        self.assertEqual([0], ended)

    def test_the_simulator_that_outlives_its_parent_runs_on_until_stopped(self):
        self.start_under_a_parent("--outlive-parent")
        self.kill_the_parent()
        # Long past the moment a simulator that watches its parent would have seen it gone.
        time.sleep(1)
        self.assertIsNone(self.exit_status(block=False), "the simulator ended with its parent")
        os.kill(self.simulator, signal.SIGTERM)
        self.assertEqual(0, self.exit_status(block=True))


if __name__ == "__main__":
    become_subreaper()
    unittest.main()
