#!/usr/bin/python3
"""Follows and writes Orvex items through libquillon with ctypes
(Simulación > Servidor MME must be started; the server kind is 2).

    python3 quillon_client.py [--lib PATH] [--poke NAME=VALUE]... [--seconds N] NAME...

NAMEs are in the operand form Orvex publishes ("E  000.1", "MW 010"). Every
change is printed as "NAME = VALUE".
"""
import argparse
import ctypes
import os
import select
import sys
import time

WM_ITEMVALUE, WM_ITEMCLOSE = 3044, 3047


class Real6(ctypes.Structure):
    _fields_ = [("bytes", ctypes.c_ubyte * 6)]


WINDOW_PROC = ctypes.CFUNCTYPE(ctypes.c_int64, ctypes.c_void_p, ctypes.c_uint64, ctypes.c_uint32,
                               ctypes.c_int64, ctypes.c_int64)


def load(path):
    lib = ctypes.CDLL(path)
    lib.qln_create_window.argtypes = [WINDOW_PROC, ctypes.c_void_p]
    lib.qln_create_window.restype = ctypes.c_uint64
    lib.qln_dispatch.argtypes = [ctypes.c_int]
    lib.INITCLIENTMME.argtypes = [ctypes.c_uint64] + [ctypes.c_int16] * 6
    lib.ADDNAMEITEMMME.argtypes = [ctypes.c_char_p]
    lib.GETNAMEITEMMME.argtypes = [ctypes.c_int16, ctypes.c_char_p]
    lib.GETVALUEITEMMME.argtypes = [ctypes.c_int16, ctypes.POINTER(Real6)]
    lib.POKECLIENTMME.argtypes = [ctypes.c_char_p, ctypes.c_int16]
    lib.orvex_real6_to_double.argtypes = [Real6]
    lib.orvex_real6_to_double.restype = ctypes.c_double
    return lib


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lib", default="libquillon.so")
    parser.add_argument("--poke", action="append", default=[])
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("names", nargs="+")
    args = parser.parse_args()
    lib = load(args.lib)

    def on_message(context, window, message, wparam, lparam):
        if message == WM_ITEMVALUE:
            name = ctypes.create_string_buffer(16)
            value = Real6()
            if lib.GETNAMEITEMMME(wparam, name) and lib.GETVALUEITEMMME(wparam, ctypes.byref(value)):
                print("%s = %g" % (name.value.decode("latin-1"), lib.orvex_real6_to_double(value)),
                      flush=True)
        elif message == WM_ITEMCLOSE:
            print("(server stopped)", flush=True)
        return 0

    proc = WINDOW_PROC(on_message)  # kept alive for the library's calls
    window = lib.qln_create_window(proc, None)
    if not window:
        print("no message endpoint", file=sys.stderr)
        return 1
    lib.INITCLIENTMME(window, 0, 0, 0, 0, 0, 0)
    for name in args.names:
        lib.ADDNAMEITEMMME(os.fsencode(name))
    for poke in args.poke:
        name, _, value = poke.partition("=")
        if not lib.POKECLIENTMME(os.fsencode(name), int(value, 0)):
            print("no item %s" % name, file=sys.stderr)
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        select.select([lib.qln_fd()], [], [], max(0.0, end - time.monotonic()))
        lib.qln_dispatch(0)
    lib.DONECLIENTMME()
    lib.qln_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
