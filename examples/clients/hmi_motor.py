#!/usr/bin/python3
"""A small HMI for the motor example over Modbus TCP (Debian's python3-pymodbus).

It shows the start and stop inputs and the motor output, and works the two
push buttons as an operator panel would: a press sets the input, holds it for
a moment and releases it. Run the example first, in the desktop program with
Configuración > Servidor Modbus TCP checked, or headless:

    printf 'on\\nserve\\n' | orvex-run --realtime --modbus 1502 examples/motor/MOTOR.O01
    /usr/bin/python3 examples/clients/hmi_motor.py --port 1502

Keys (then Enter): m marcha (start), p paro (stop), q quit. With --press
BUTTON the panel presses one button, shows the state once and ends; --once
only shows it.
"""
import argparse
import select
import sys
import time

from pymodbus.client import ModbusTcpClient

# The address map (README.md, "Modbus TCP"): bit = first address + byte * 8 + bit.
UNIT = 1
INPUT_BITS, OUTPUT_BITS = 10000, 0
START, STOP = INPUT_BITS + 0, INPUT_BITS + 1  # E 0.0, E 0.1
MOTOR = OUTPUT_BITS + 1 * 8 + 0               # A 1.0
BUTTONS = {"m": START, "marcha": START, "p": STOP, "paro": STOP}
PRESS_SECONDS = 0.2  # four scan cycles: the program sees the press


def state(client):
    inputs = client.read_coils(START, 2, slave=UNIT)
    motor = client.read_coils(MOTOR, 1, slave=UNIT)
    if inputs.isError() or motor.isError():
        raise RuntimeError("the controller refused the read: %s %s" % (inputs, motor))
    return inputs.bits[0], inputs.bits[1], motor.bits[0]


def show(client):
    start, stop, motor = state(client)
    print("Marcha E 0.0: %d  Paro E 0.1: %d  Motor A 1.0: %s"
          % (start, stop, "EN MARCHA" if motor else "PARADO"), flush=True)


def press(client, address):
    for value in (True, False):
        reply = client.write_coil(address, value, slave=UNIT)
        if reply.isError():
            raise RuntimeError("the controller refused the write: %s" % reply)
        time.sleep(PRESS_SECONDS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=1502)
    parser.add_argument("--once", action="store_true", help="show the state once and end")
    parser.add_argument("--press", choices=["marcha", "paro"], help="press one button and end")
    args = parser.parse_args()

    client = ModbusTcpClient(args.host, port=args.port, timeout=2)
    if not client.connect():
        sys.exit("no Modbus TCP server at %s:%d" % (args.host, args.port))
    try:
        if args.press:
            press(client, BUTTONS[args.press])
        if args.press or args.once:
            show(client)
            return
        print("m marcha, p paro, q salir (Enter after the key)")
        while True:
            show(client)
            ready, _, _ = select.select([sys.stdin], [], [], 0.5)
            if not ready:
                continue
            line = sys.stdin.readline()
            key = line.strip().lower()
            if not line or key == "q":  # end of input, or quit
                break
            if key in BUTTONS:
                press(client, BUTTONS[key])
    finally:
        client.close()


if __name__ == "__main__":
    main()
