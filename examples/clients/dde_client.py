#!/usr/bin/python3
"""Reads, follows and writes Orvex items over its DDE server on the D-Bus
session bus (Simulación > Servidor DDE must be started).

    /usr/bin/python3 dde_client.py [--read NAME]... [--advise NAME]... [--unadvise NAME]...
                                   [--poke NAME=VALUE]... [--seconds N] [--count N]

Without options it reads E0.1, follows A4.0 by advise and writes 1 into MW10.
Every value read or advised is printed as "NAME = VALUE". Needs Debian's
python3-dbus and python3-gi (run it with /usr/bin/python3).
"""
import argparse
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

BUS_NAME = "org.orvex.Orvex"
OBJECT_PATH = "/org/orvex/Dde"
INTERFACE = "org.orvex.Dde1"
TOPIC = "VOV-IR"
CF_TEXT = 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--read", action="append", default=[])
    parser.add_argument("--advise", action="append", default=[])
    parser.add_argument("--unadvise", action="append", default=[],
                        help="stop the advise loop of NAME (after the advise starts)")
    parser.add_argument("--poke", action="append", default=[])
    parser.add_argument("--seconds", type=float, default=5.0, help="how long to follow advises")
    parser.add_argument("--count", type=int, default=0, help="stop after this many advises")
    args = parser.parse_args()
    if not (args.read or args.advise or args.poke):
        args.read, args.advise, args.poke = ["E0.1"], ["A4.0"], ["MW10=1"]

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    try:
        server = dbus.Interface(bus.get_object(BUS_NAME, OBJECT_PATH), INTERFACE)
        if not server.Connect(TOPIC, "Orvex"):
            print("the server refused the conversation (another client holds it)", file=sys.stderr)
            return 1
    except dbus.DBusException as error:
        print("no Orvex DDE server: %s" % error.get_dbus_message(), file=sys.stderr)
        return 1

    loop = GLib.MainLoop()
    advised = [0]

    def on_advise(topic, item, value):
        print("%s = %s" % (item, value), flush=True)
        advised[0] += 1
        if args.count and advised[0] >= args.count:
            loop.quit()

    bus.add_signal_receiver(on_advise, "Advise", INTERFACE, BUS_NAME, OBJECT_PATH)
    for name in args.read:
        print("%s = %s" % (name, server.Request(TOPIC, name, CF_TEXT)), flush=True)
    for name in args.advise:
        server.AdviseStart(TOPIC, name)
    for name in args.unadvise:
        server.AdviseStop(TOPIC, name)
    for poke in args.poke:
        name, _, value = poke.partition("=")
        server.Request(TOPIC, name, CF_TEXT)  # a poke reaches only an item that exists
        server.Poke(TOPIC, name, value)
    if args.advise:
        GLib.timeout_add(int(args.seconds * 1000), loop.quit)
        loop.run()
    server.Disconnect()
    return 0


if __name__ == "__main__":
    sys.exit(main())
