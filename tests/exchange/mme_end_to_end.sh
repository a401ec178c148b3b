#!/usr/bin/env bash
# The window-message server of the item-server stand-in against real clients:
# orvex-items and the Python ctypes client, each a process of its own.
#   mme_end_to_end.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
src=$2
work=$(mktemp -d)
export ORVEX_ITEMS_SHM="e2e-$$"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
  rm -f "/dev/shm/orvex-items-$(id -u)-$ORVEX_ITEMS_SHM"  # the run's shared table
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in "$work"/*.out; do echo "--- $f"; cat "$f"; done
  exit 1
}
# Waits up to 5 s for a line matching $2 in file $1.
await() {
  for _ in $(seq 100); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  fail "no '$2' in $(basename "$1")"
}
python_client() {
  /usr/bin/python3 "$src/examples/clients/quillon_client.py" --lib "$build/libquillon.so" "$@"
}

# --help is the usage on standard output, not an item name.
"$build/orvex-items" --help >"$work/help.out" 2>"$work/help.err" || fail "--help did not exit 0"
grep -q "^usage: orvex-items NAME" "$work/help.out" || fail "--help printed no usage"
[ -s "$work/help.err" ] && fail "--help wrote to standard error"

# The server ends when its standard input closes or on SIGTERM; orvex-items when
# its input closes. The script holds the writing ends.
mkfifo "$work/server.in" "$work/items.in"
exec 3<>"$work/server.in" 4<>"$work/items.in"

# A client that comes first says so, and its poke is not taken for written.
"$build/orvex-items" A1.0 E0.0 <"$work/items.in" >"$work/items.out" 2>&1 &
items=$!
pids+=("$items")
await "$work/items.out" "^(sin servidor)$"
echo "E0.0 1" >&4
await "$work/items.out" "^(sin servidor) E  000.0 not written$"

# The server reads the names that wait; the new user's path: follow the motor,
# poke the start input.
"$build/orvex-item-server" 2 "$src/examples/motor/MOTOR.O01" <"$work/server.in" >"$work/server.out" 2>&1 &
server=$!
pids+=("$server")
await "$work/server.out" ready
await "$work/items.out" "^A  001.0 = 0$"
echo "E0.0 1" >&4
await "$work/items.out" "^E  000.0 = 1$"
await "$work/items.out" "^A  001.0 = 1$"
echo "NOSUCH 1" >&4
await "$work/items.out" "no item NOSUCH"
echo "E0.0 many" >&4
await "$work/items.out" "not a 16-bit value"

# A second client takes over (the table is cleared for it); it stops the motor.
python_client --seconds 1.5 --poke "E  000.1=1" "A  001.0" "E  000.1" >"$work/python.out" 2>&1 ||
  fail "python client"
grep -q "^A  001.0 = 0$" "$work/python.out" || fail "the python client saw no stop"

# A client killed in the middle leaves the server running; a new one connects.
"$build/orvex-items" MW10 </dev/zero >"$work/killed.out" 2>&1 &
killed=$!
await "$work/killed.out" "(ready)"
kill -9 "$killed"
wait "$killed" 2>/dev/null
python_client --seconds 1 --poke "MW 010=-2" "MW 010" >"$work/after.out" 2>&1 || fail "client after a kill"
await "$work/after.out" "^MW 010 = -2$"
kill -0 "$server" 2>/dev/null || fail "the server ended"

# Names of any bytes, a full table: no crash.
long=$(printf 'Y%.0s' $(seq 300))
python_client --seconds 0.3 "$long" "$(printf 'A\001\377B')" $(seq 1 60 | sed 's/^/MB /') \
  >"$work/abuse.out" 2>&1 || fail "abusive names"
kill -0 "$server" 2>/dev/null || fail "the server ended on abusive names"

# Stopping the server tells the client.
"$build/orvex-items" A1.0 <"$work/items.in" >"$work/last.out" 2>&1 &
pids+=($!)
await "$work/last.out" "^A  001.0 = "
kill -TERM "$server"
wait "$server"
await "$work/last.out" "(server stopped)"

# A server started again reaches the client that waits: its values come again.
"$build/orvex-item-server" 2 "$src/examples/motor/MOTOR.O01" <"$work/server.in" >"$work/again.out" 2>&1 &
server=$!
pids+=("$server")
await "$work/again.out" ready
for _ in $(seq 100); do [ "$(grep -c "^A  001.0 = " "$work/last.out")" -ge 2 ] && break; sleep 0.05; done
[ "$(grep -c "^A  001.0 = " "$work/last.out")" -ge 2 ] || fail "no value after the server's restart"

# Every process ended normally (or was killed and cleaned after): no message
# socket is left.
for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null; done
for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
left=$(ls "$XDG_RUNTIME_DIR/orvex-msg")
[ -z "$left" ] || fail "message sockets left: $left"
echo "mme end to end: ok"
