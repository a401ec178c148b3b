"""Real Modbus TCP clients (pymodbus and mbpoll) against orvex-run serving the
examples in real time on the loopback.

Usage: /usr/bin/python3 orvex_run_clients.py ORVEX_RUN SOURCE_DIR
"""
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from pymodbus.client import ModbusTcpClient

RUNNER = sys.argv[1] if len(sys.argv) > 1 else "build/orvex-run"
SOURCE = sys.argv[2] if len(sys.argv) > 2 else "."
del sys.argv[1:]

# Addresses of the map (README.md, "Modbus TCP").
A_BITS, E_BITS = 0, 10000
T_TIME, T_RUNNING = 30000, 31000


class Headless:
    """orvex-run --realtime --modbus on a free port, running SCRIPT; the last
    line of the script after "serve" runs when the test stops it."""

    def __init__(self, program, script):
        self.dir = tempfile.TemporaryDirectory()
        path = os.path.join(self.dir.name, "case.run")
        with open(path, "w") as f:
            f.write(script)
        ini = os.path.join(self.dir.name, "LUMET.INI")
        open(ini, "w").close()
        self.proc = subprocess.Popen(
            [RUNNER, "--ini", ini, "--realtime", "--modbus", "127.0.0.1:0",
             os.path.join(SOURCE, program), path],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stderr.readline()
        found = re.search(r"Modbus TCP server on 127\.0\.0\.1:(\d+)", line)
        if not found:
            self.proc.kill()
            raise RuntimeError("orvex-run did not start its server: " + line)
        self.port = int(found.group(1))
        self.client = ModbusTcpClient("127.0.0.1", port=self.port, timeout=2)
        assert self.client.connect()

    def stop(self):
        """Ends "serve"; answers what the rest of the script printed."""
        self.client.close()
        self.proc.send_signal(signal.SIGTERM)
        out, _ = self.proc.communicate(timeout=10)
        self.dir.cleanup()
        return out

    def mbpoll(self, *args):
        return subprocess.run(
            ["mbpoll", "-m", "tcp", "-a", "1", "-p", str(self.port), "-0", "-1",
             *args], capture_output=True, text=True, timeout=10)


def until(condition, seconds=3.0):
    """Polls condition every 20 ms of wall-clock time; its last answer."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.02)


class Motor(unittest.TestCase):
    def setUp(self):
        self.plc = Headless("examples/motor/MOTOR.O01", "on\nserve\nprint A 1.0\n")
        self.c = self.plc.client

    def motor(self):
        return self.c.read_coils(A_BITS + 1 * 8 + 0, 1, slave=1).bits[0]

    def test_start_latches_and_stop_stops(self):
        self.assertFalse(self.motor())
        self.assertFalse(self.c.write_coil(E_BITS + 0, True, slave=1).isError())
        self.assertTrue(until(self.motor))
        self.c.write_coil(E_BITS + 0, False, slave=1)
        time.sleep(0.2)
        self.assertTrue(self.motor(), "the latch holds the motor")
        self.c.write_coil(E_BITS + 1, True, slave=1)
        self.assertTrue(until(lambda: not self.motor()))
        self.c.write_coil(E_BITS + 1, False, slave=1)
        self.c.write_coil(E_BITS + 0, True, slave=1)
        self.assertTrue(until(self.motor))
        self.assertEqual(self.plc.stop().strip(), "A 1.0 = 1")

    def test_a_poked_output_lasts_until_the_program_writes_it(self):
        self.c.write_coil(E_BITS + 1, True, slave=1)  # stop held: = A 1.0 writes 0
        self.c.write_coil(A_BITS + 8, True, slave=1)
        self.c.write_coil(A_BITS + 9, True, slave=1)  # A 1.1: no statement writes it
        time.sleep(0.2)
        self.assertEqual(self.c.read_coils(A_BITS + 8, 2, slave=1).bits[:2], [False, True])
        self.plc.stop()

    def test_mbpoll_reads_the_motor_and_writes_the_start_input(self):
        read = self.plc.mbpoll("-t", "0", "-r", "8", "-c", "1", "127.0.0.1")
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertIn("[8]: \t0", read.stdout)
        write = self.plc.mbpoll("-t", "0", "-r", "10000", "127.0.0.1", "1")
        self.assertEqual(write.returncode, 0, write.stderr)
        self.assertTrue(until(lambda: "[8]: \t1" in self.plc.mbpoll(
            "-t", "0", "-r", "8", "-c", "1", "127.0.0.1").stdout))
        refused = self.plc.mbpoll("-t", "4", "-r", str(T_TIME), "127.0.0.1", "5")
        self.assertNotEqual(refused.returncode, 0)
        self.assertIn("Illegal data address", refused.stdout + refused.stderr)
        self.plc.stop()

    def test_the_example_hmi_starts_and_stops_the_motor(self):
        hmi = os.path.join(SOURCE, "examples", "clients", "hmi_motor.py")
        def panel(*args):
            run = subprocess.run([sys.executable, hmi, "--port", str(self.plc.port), *args],
                                 capture_output=True, text=True, timeout=10)
            self.assertEqual(run.returncode, 0, run.stderr)
            return run.stdout
        self.assertIn("Motor A 1.0: PARADO", panel("--once"))
        self.assertIn("Motor A 1.0: EN MARCHA", panel("--press", "marcha"))
        self.assertIn("Motor A 1.0: PARADO", panel("--press", "paro"))
        self.plc.stop()

    def tearDown(self):
        if self.plc.proc.poll() is None:
            self.plc.stop()


class Semaforo(unittest.TestCase):
    def test_the_red_phase_timer_runs_down(self):
        plc = Headless("examples/semaforo/SEMAFORO.O01", "on\nserve\n")
        c = plc.client
        try:
            self.assertTrue(until(lambda: c.read_coils(T_RUNNING + 1, 1, slave=1).bits[0]))
            first = c.read_input_registers(T_TIME + 1, 1, slave=1).registers[0]
            time.sleep(0.5)
            later = c.read_holding_registers(T_TIME + 1, 1, slave=1).registers[0]
            # T 1 counts 5 s down in units of 0.1 s; 10 ms units on the wire.
            self.assertLessEqual(first, 5000)
            self.assertGreater(first, later)
            self.assertEqual(later % 10, 0)
            self.assertTrue(c.read_coils(A_BITS + 8, 1, slave=1).bits[0], "red is on")
        finally:
            plc.stop()


class Llamadas(unittest.TestCase):
    """OB 21 creates DB 2 with 4 words; OB 1 counts rising edges of E 0.0 in DW 0."""

    def test_data_words_and_a_process_model_driving_an_input(self):
        plc = Headless("examples/llamadas/LLAMADAS.O01", "on\nserve\nprint DW 3.2\n")
        c = plc.client
        try:
            db2 = 2
            for _ in range(3):
                c.write_coil(E_BITS, True, slave=1)
                time.sleep(0.12)
                c.write_coil(E_BITS, False, slave=1)
                time.sleep(0.12)
            self.assertEqual(until(lambda: c.read_holding_registers(0, 1, slave=db2)
                                   .registers[0] == 3), True)
            self.assertFalse(c.write_register(3, 1234, slave=db2).isError())
            self.assertEqual(c.read_holding_registers(0, 6, slave=db2).registers[3:], [1234, 0, 0])
            beyond = c.write_register(4, 1, slave=db2)
            self.assertTrue(beyond.isError())
            self.assertEqual(beyond.exception_code, 2)
            missing = c.write_register(0, 1, slave=9)
            self.assertEqual(missing.exception_code, 2)
            self.assertEqual(c.read_holding_registers(0, 2, slave=9).registers, [0, 0])
        finally:
            out = plc.stop()
        self.assertEqual(out.strip(), "DW 3.2 = 1234")


if __name__ == "__main__":
    unittest.main(verbosity=2)
