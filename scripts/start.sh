#!/usr/bin/env bash
# Builds Orvex and starts it in the examples folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/orvex ]; then
  cd examples && exec ../build/orvex
fi
# Until the desktop program is built, run an example headless.
exec build/orvex-run examples/motor/MOTOR.O01 examples/motor/motor.run
