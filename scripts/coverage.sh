#!/usr/bin/env bash
# Line coverage of the whole test suite: builds everything without the
# benchmarks in build-coverage/ with gcc's --coverage, runs every test as
# scripts/test.sh does, and reports with gcovr the lines of the program's own
# sources that the tests ran (tests, benchmarks, fuzz targets and generated
# files are not counted).
#
#   scripts/coverage.sh
#
# Prints the summary (the "lines:" figure is the one the README gives) and writes
# the report by file to build-coverage/coverage/index.html. Fails when a test
# fails, after writing the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
jobs=$(nproc)
cmake -S . -B build-coverage -DCMAKE_BUILD_TYPE=Debug -DORVEX_BENCH=OFF \
  -DCMAKE_C_FLAGS=--coverage -DCMAKE_CXX_FLAGS=--coverage \
  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage >/dev/null
cmake --build build-coverage -j"$jobs"
# The counts of an earlier run would add up with this one's.
find build-coverage -name '*.gcda' -delete

export QT_QPA_PLATFORM=offscreen
status=0
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  dbus-run-session -- ctest --test-dir build-coverage --output-on-failure -j"$jobs" || status=$?
else
  ctest --test-dir build-coverage --output-on-failure -j"$jobs" || status=$?
fi

mkdir -p build-coverage/coverage
gcovr --root . --object-directory build-coverage -j "$jobs" \
  --exclude '^build' --exclude '^tests/' --exclude '^bench/' --exclude '^fuzz/' \
  --exclude-directories 'build-coverage/CMakeFiles/[0-9.]+' \
  --html-details build-coverage/coverage/index.html --print-summary
exit "$status"
