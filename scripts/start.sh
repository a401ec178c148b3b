#!/usr/bin/env bash
# Builds Orvex and starts it in the examples folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
cd examples
exec ../build/orvex "$@"
