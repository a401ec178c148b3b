#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each one for a bounded time from a seed
# corpus made of the examples (block files, .CFG files, scripts) and fuzz/seeds;
# the targets that read block texts try inputs of up to 4 KB.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# runs each target (all of them unless named: block_text formatter decode config
# profile operand_text run fast_path poke_text item_name message_packet as511_device
# as511_controller mc5 s5d scene_file) for
# SECONDS seconds (default 20).
#
# A crash or a failed property stops the target; the input that caused it is
# kept in build-fuzz/artifacts/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=$(nproc)
targets=(block_text formatter decode config profile operand_text run fast_path poke_text item_name
  message_packet as511_device as511_controller mc5 s5d scene_file)
if (($# > 1)); then targets=("${@:2}"); fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_FUZZ=ON \
  -DORVEX_GUI=OFF -DORVEX_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target "${targets[@]/%/_fuzz}"

seed() {  # seed TARGET FILES...: copies the files into the target's corpus
  local dir=build-fuzz/corpus/$1
  shift
  mkdir -p "$dir"
  local f
  for f in "$@"; do cp "$f" "$dir/seed-$(basename "$(dirname "$f")")-$(basename "$f")"; done
}
mapfile -t blocks < <(find examples -type f -iregex '.*\.[dfops][0-9a-f][0-9a-f]' | sort)
mapfile -t configs < <(find examples -type f -iname '*.cfg' | sort)
mapfile -t scripts < <(find examples -type f -name '*.run' | sort)
for t in block_text formatter decode run fast_path; do
  seed "$t" "${blocks[@]}" fuzz/seeds/long_block.txt fuzz/seeds/long_program.txt
done
seed config "${configs[@]}"
mapfile -t scenes < <(find examples -type f -name '*.scene.json' | sort)
seed scene_file "${scenes[@]}"
seed run fuzz/seeds/fb_parameters.txt
seed profile fuzz/seeds/LUMET.INI
seed operand_text fuzz/seeds/operands.txt "${scripts[@]}"
seed poke_text fuzz/seeds/pokes.txt
seed item_name fuzz/seeds/operands.txt
seed message_packet
# Sessions recorded against the virtual controller, MC5 blocks, an S5D file.
for t in as511_device as511_controller mc5 s5d; do seed "$t" fuzz/seeds/$t/*; done

mkdir -p build-fuzz/artifacts build-fuzz/logs
failed=0
# Inputs up to 4 KB for the targets that read block texts: libFuzzer would
# otherwise stop at the length of the longest seed.
declare -A max_len=([block_text]=4096 [formatter]=4096 [decode]=4096 [run]=4096 [fast_path]=4096)
for t in "${targets[@]}"; do
  log=build-fuzz/logs/$t.log
  length=()
  if [[ -n ${max_len[$t]:-} ]]; then length=(-max_len="${max_len[$t]}"); fi
  if build-fuzz/fuzz/${t}_fuzz -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${length[@]}" \
      -artifact_prefix="build-fuzz/artifacts/$t-" "build-fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz $t: $(grep -Eo '#[0-9]+' "$log" | tail -1 | tr -d '#') runs, no finding"
  else
    echo "fuzz $t: FAILED (build-fuzz/artifacts/$t-*)"
    tail -40 "$log"
    failed=1
  fi
done
exit "$failed"
