#!/usr/bin/env bash
# Builds the core and orvex-run alone, natively and with emscripten for Node,
# runs every example script and every script test with both builds, and
# compares what each run printed on standard output, its exit status and the
# files it left in its folder, and what number_text_sweep makes of a sample of
# numbers. Installs emscripten (and Node.js) when missing.
#
#   bash scripts/wasm-check.sh [FOLDER]     builds and runs in FOLDER (build-wasm-check)
#
# The native build is configured with every optional part off and must call no
# find_package: the core needs nothing beyond a C++20 compiler and CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
out=${1:-build-wasm-check}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=$(nproc)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
command -v em++ >/dev/null || missing+=(emscripten)
command -v node >/dev/null || missing+=(nodejs)
if ((${#missing[@]})); then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
# Debian's emscripten finds its Node modules there.
export NODE_PATH=/usr/share/nodejs

core_only=(-DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF -DORVEX_BENCH=OFF -DORVEX_GUI=OFF
  -DORVEX_ITEMS=OFF -DORVEX_MODBUS=OFF -DORVEX_LINK=OFF -DORVEX_SCENE_FILES=OFF -DORVEX_GRADING=OFF)

cmake -S . -B "$out/native" "${core_only[@]}" --trace-expand --trace-redirect="$out/native-trace.txt" \
  >/dev/null
if grep -E '\((find_package|pkg_check_modules|find_library)\(' "$out/native-trace.txt" | grep -v '/Modules/' \
  >"$out/native-finds.txt"; then
  echo "wasm-check: the core-only configure looks for packages:" >&2
  cat "$out/native-finds.txt" >&2
  exit 1
fi
cmake --build "$out/native" -j"$jobs" --target orvex-run number_text_sweep
emcmake cmake -S . -B "$out/wasm" "${core_only[@]}" >/dev/null
cmake --build "$out/wasm" -j"$jobs" --target orvex-run number_text_sweep scan_rate

native=("$out/native/orvex-run")
# Node 20 would fetch the module with its own fetch, which reads no files.
wasm=(node --no-experimental-fetch "$out/wasm/orvex-run.js")

# run_case FLAVOUR NAME PROGRAM SCRIPT INI: runs in work/FLAVOUR/NAME on a copy
# of the program's folder, as the script tests do (tests/scripts/run_case.cmake);
# standard output and exit status go to results/FLAVOUR/NAME.{out,status}.
run_case() {
  local flavour=$1 name=$2 program=$3 script=$4 ini=$5
  local work=$out/work/$flavour/$name results=$out/results/$flavour
  local -n runner=$flavour
  rm -rf "$work"
  mkdir -p "$work" "$results"
  cp -r "$(dirname "$source_dir/$program")" "$work/program"
  printf '%s' "$ini" >"$work/empty.ini"
  local status=0
  (cd "$work" && timeout 300 "${runner[@]}" --ini empty.ini "program/$(basename "$program")" \
    "$script" >"$results/$name.out" 2>"$out/$flavour-$name.err" </dev/null) || status=$?
  echo "$status" >"$results/$name.status"
}

cases=0
for script in "$source_dir"/tests/scripts/*.run "$source_dir"/examples/*/*.run; do
  name=$(basename "$(dirname "$script")")-$(basename "$script" .run)
  program=$(sed -n '1,5s/^# program: //p' "$script")
  ini=$(sed -n '1,5s/^# ini: \(.*\)$/\1\r/p' "$script")
  [ -n "$ini" ] && ini+=$'\n'
  for flavour in native wasm; do run_case "$flavour" "$name" "$program" "$script" "$ini"; done
  cases=$((cases + 1))
done

# Two ways of calling it that the scripts do not: a script on standard input,
# and the Modbus server this build does not have.
for flavour in native wasm; do
  declare -n runner=$flavour
  status=0
  : >"$out/empty.ini"
  (cd "$source_dir/examples/motor" && "${runner[@]}" --ini "$out/empty.ini" MOTOR.O01 <motor.run \
    >"$out/results/$flavour/stdin.out") || status=$?
  echo "$status" >"$out/results/$flavour/stdin.status"
  status=0
  "${runner[@]}" --modbus 1502 "$source_dir/examples/motor/MOTOR.O01" 2>"$out/results/$flavour/modbus.err" \
    || status=$?
  echo "$status" >"$out/results/$flavour/modbus.status"
  unset -n runner
done
cases=$((cases + 2))
if ! grep -q "this build of orvex-run has no Modbus TCP server" "$out/results/wasm/modbus.err"; then
  echo "wasm-check: --modbus does not say that this build has no Modbus server" >&2
  exit 1
fi

# The number texts over their sample values, beyond what the scripts show.
mkdir -p "$out/results/native" "$out/results/wasm"
"$out/native/number_text_sweep" >"$out/results/native/number_text_sweep.out"
node --no-experimental-fetch "$out/wasm/number_text_sweep.js" >"$out/results/wasm/number_text_sweep.out"
cases=$((cases + 1))

failed=0
if ! diff -r "$out/results/native" "$out/results/wasm"; then
  echo "wasm-check: standard output or exit status differ (native < > wasm)" >&2
  failed=1
fi
if ! diff -r "$out/work/native" "$out/work/wasm"; then
  echo "wasm-check: the files written differ (native < > wasm)" >&2
  failed=1
fi
if ((failed)); then exit 1; fi
echo "wasm-check: $cases runs alike in the native and the WebAssembly build"
