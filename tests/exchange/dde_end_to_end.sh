#!/usr/bin/env bash
# The DDE server of the item-server stand-in against real clients: the Python
# client, busctl and gdbus, each a process of its own on a private session bus.
#   dde_end_to_end.sh BUILD_DIR SOURCE_DIR      (under dbus-run-session)
set -u
build=$1
src=$2
work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- server output"
  cat "$work/server.out"
  exit 1
}
call() { busctl --user call -- org.orvex.Orvex /org/orvex/Dde org.orvex.Dde1 "$@" 2>&1; }
client() { /usr/bin/python3 "$src/examples/clients/dde_client.py" "$@"; }

# The server ends when its standard input closes: with this script.
mkfifo "$work/input"
exec 3<>"$work/input"
"$build/orvex-item-server" 1 "$src/examples/motor/MOTOR.O01" <"$work/input" >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.05; done
for _ in $(seq 100); do call WildConnect ss "" "" | grep -q Orvex && break; sleep 0.05; done

# The new user's path: follow the motor's output, poke the start input.
client --read E0.1 --advise A1.0 --poke E0.0=1 --seconds 3 --count 2 >"$work/python.out" 2>&1 ||
  fail "python client: $(cat "$work/python.out")"
grep -q "^E0.1 = " "$work/python.out" || fail "no read of E0.1: $(cat "$work/python.out")"
grep -q "^A1.0 = 1$" "$work/python.out" || fail "no advise of A1.0 = 1: $(cat "$work/python.out")"

# One-shot tools: busctl and gdbus read the latched motor.
sleep 0.2
[ "$(call Request ssu VOV-IR A1.0 1)" = 's "1"' ] || fail "busctl read: $(call Request ssu VOV-IR A1.0 1)"
gdbus call --session --dest org.orvex.Orvex --object-path /org/orvex/Dde \
  --method org.orvex.Dde1.Request vov-ir a1.0 1 | grep -q "('1',)" || fail "gdbus read"

# Transactions and their answers.
expect() {
  local want=$1
  shift
  local got
  got=$(call "$@")
  [ "$got" = "$want" ] || fail "$* gave '$got', expected '$want'"
}
expect "b false" Connect ss SPS Orvex
expect "b true" Connect ss vov-ir ""
expect "u 0" Execute ss VOV-IR "[run]"
expect "u 32768" Poke sss VOV-IR MW10 "1.5"
expect "u 32768" Poke sss VOV-IR NOSUCH 1
expect 'a(ss) 0' WildConnect ss "Other" ""
expect "Call failed: only text is offered" Request ssu VOV-IR A1.0 7
grep -q "message: DDE Server: Not CF_TEXT." "$work/server.out" || fail "no Not CF_TEXT. box"
expect 's "1E-9"' Request ssu VOV-IR MW10 1   # a new item, before the next push
expect "u 32768" Poke sss VOV-IR mw10 '$10'
sleep 0.2
expect 's "16"' Request ssu VOV-IR MW10 1
expect "u 32768" Poke sss VOV-IR MW10 "-1"
sleep 0.2
expect 's "-1"' Request ssu VOV-IR MW10 1
expect "u 32768" Poke sss VOV-IR E0.1 1   # the stop input
sleep 0.2
expect 's "0"' Request ssu VOV-IR A1.0 1

# A client that holds the conversation shuts out others until it is killed.
/usr/bin/python3 "$src/examples/clients/dde_client.py" --advise A1.0 --seconds 30 >"$work/holder.out" 2>&1 &
holder=$!
for _ in $(seq 100); do call Request ssu VOV-IR A1.0 1 | grep -q "another client" && break; sleep 0.05; done
call Request ssu VOV-IR A1.0 1 | grep -q "another client" || fail "a second client was let in"
client --read A1.0 >"$work/second.out" 2>&1 && fail "a second python client connected"
kill -9 "$holder"
wait "$holder" 2>/dev/null
sleep 0.3
client --read A1.0 >"$work/third.out" 2>&1 || fail "no new client after a kill: $(cat "$work/third.out")"

# One advise flag for the library: stopping the loop of E0.0 stops the advises
# of A1.0 too (the motor starts unseen); a new advise start brings them back.
client --advise A1.0 --advise E0.0 --unadvise E0.0 --poke E0.1=0 --seconds 1 >"$work/flag.out" 2>&1 ||
  fail "advise flag client"
grep -q "^A1.0 = " "$work/flag.out" && fail "advised after an advise stop: $(cat "$work/flag.out")"
[ "$(call Request ssu VOV-IR A1.0 1)" = 's "1"' ] || fail "the motor did not start"
client --advise A1.0 --poke E0.1=1 --seconds 3 --count 1 >"$work/again.out" 2>&1
grep -q "^A1.0 = 0$" "$work/again.out" || fail "no advise after a new start: $(cat "$work/again.out")"

# A client that floods requests is answered each time; the server runs on.
client $(for _ in $(seq 1000); do echo --read A1.0; done) >"$work/flood.out" 2>&1 || fail "flood"
[ "$(grep -c "^A1.0 = 0$" "$work/flood.out")" = 1000 ] || fail "flood answers: $(sort "$work/flood.out" | uniq -c)"

# A second server finds the name taken: its start fails with the library's
# message and the program is asked to quit.
"$build/orvex-item-server" 1 "$src/examples/motor/MOTOR.O01" < <(sleep 10 2>/dev/null) \
  >"$work/second_server.out" 2>&1 &
second=$!
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.05; done
kill -0 "$second" 2>/dev/null && { kill "$second"; fail "a second server kept running"; }
grep -q "message: DDE Server: Registration failed." "$work/second_server.out" ||
  fail "no Registration failed.: $(cat "$work/second_server.out")"

# Names of any length and bytes, and a full table.
long=$(printf 'X%.0s' $(seq 300))
call Request ssu VOV-IR "$long" 1 | grep -q '^s ' || fail "a long name"
call Request ssu VOV-IR "ñandú€" 1 | grep -q '^s ' || fail "a name outside Latin-1"
for i in $(seq 1 60); do call Request ssu VOV-IR "MB$i" 1 >/dev/null; done
grep -q "message: DDE Server: Item error." "$work/server.out" || fail "no Item error. box"
[ "$(call Request ssu VOV-IR MB60 1)" = "Call failed: no such item" ] || fail "the 51st item"

kill -0 "$server_pid" 2>/dev/null || fail "the server ended"
echo "dde end to end: ok"
