#!/usr/bin/env bash
# Builds everything and runs every test: the core tests, the example scripts and,
# when a D-Bus session and display can be had, the desktop program's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
export QT_QPA_PLATFORM=offscreen
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- ctest --test-dir build --output-on-failure -j"$jobs"
fi
ctest --test-dir build --output-on-failure -j"$jobs"
