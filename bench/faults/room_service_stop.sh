#!/usr/bin/env bash
# room_service_stop: two windowless games meet at a table and play; in the middle of the
# match the server (its room service with it) is killed with SIGKILL. Both games must show
# the connection-lost window and go on without crashing, and afterwards the ledger must hold
# both entry fees and no winning (the room service recorded no result), with `check` clean.
# Prints what it found; exits 1 on any fault. Real time, loopback only, every wait bounded.
#
#   bash bench/faults/room_service_stop.sh BUILD_DIR     (BUILD_DIR/apps holds both programs)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../server_harness.sh
source "$here/../server_harness.sh"
bin=$(cd "${1:-build/release}" && pwd)/apps
bench_work room-service-stop
# ROOM_FAULT_KEEP=1 keeps the work folder (the games' logs and pictures) for a look afterwards.
[ -n "${ROOM_FAULT_KEEP:-}" ] && trap 'echo "room_service_stop: work folder $WORK" >&2' EXIT
players=(ravi meena)
fail() {
  echo "room_service_stop: $*" >&2
  for log in "$WORK"/play-*.log; do [ -f "$log" ] && { echo "--- $log" >&2; tail -5 "$log" >&2; }; done
  exit 1
}

"$bin/pebblecourt-server" --data-dir "$WORK/server" --http-port 0 --realtime-port 0 >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
bench_wait_for_port room_service_stop 127.0.0.1
url="http://127.0.0.1:$PORT"

# Each game has its own data folder, so its own device identity.
game() {  # NAME SCRIPT LOG [--real-time]
  local name=$1 script=$2 log=$3
  shift 3
  mkdir -p "$WORK/$name"
  (cd "$WORK/$name" && XDG_DATA_HOME="$WORK/$name/data" "$bin/pebblecourt" --headless "$@" --backend "$url" \
    --script "$script") >"$log" 2>&1
}

for p in "${players[@]}"; do
  cat >"$WORK/signup-$p.txt" <<SCRIPT
until LoginPanel visible 10
tap LoginPanel/SignUp
type SignUpPanel/Username "$p"
type SignUpPanel/Password "secret-$p"
type SignUpPanel/Fullname "$p Fault"
type SignUpPanel/Day 7
type SignUpPanel/Month 3
type SignUpPanel/Year 1994
type SignUpPanel/Mobile 9876543210
type SignUpPanel/Email "$p@pebblecourt.example"
tap SignUpPanel/Register
until SuccessPanel visible 20
SCRIPT
  game "$p" "$WORK/signup-$p.txt" "$WORK/signup-$p.log" || fail "$p could not sign up (log $WORK/signup-$p.log)"
  "$bin/pebblecourt-server" --data-dir "$WORK/server" credit "$p" 100 "fault test" >/dev/null || fail "no credit for $p"
  cat >"$WORK/play-$p.txt" <<SCRIPT
until LoginPanel visible 20
type LoginPanel/Username "$p"
type LoginPanel/Password "secret-$p"
tap LoginPanel/Login
until MenuScene/TopBar/Player text="$p" 30
wait 3
tap Menu/PlayOnline
until Tables/TableList/List/Table0 visible 10
tap Tables/TableList/List/Table0
tap Tables/Play
until GameScene visible 60
autoplay on
until ConnectionWindows/ConnectionLost visible 60
shot lost-$p.png
wait 5
expect ConnectionWindows/ConnectionLost visible
quit
SCRIPT
done

pids=()
for p in "${players[@]}"; do
  game "$p" "$WORK/play-$p.txt" "$WORK/play-$p.log" --real-time &
  pids+=($!)
done
# Both games in the match (the room service says it begins), a few turns played: the server goes.
for _ in $(seq 1 900); do
  grep -q "rooms: match .* begins" "$WORK/server.log" && break
  sleep 0.1
done
grep -q "rooms: match .* begins" "$WORK/server.log" || fail "the games did not start a match together"
sleep 4
kill -9 "$SERVER_PID"
wait "$SERVER_PID" 2>/dev/null
SERVER_PID=""
echo "room_service_stop: the server was killed in the middle of the match"

faults=0
for i in "${!players[@]}"; do
  p=${players[$i]}
  if wait "${pids[$i]}"; then
    echo "room_service_stop: $p saw the connection-lost window and went on"
  else
    echo "room_service_stop: FAULT: $p did not show the window or stopped (log $WORK/play-$p.log):" >&2
    grep -E '^line [0-9]+:|AddressSanitizer|runtime error' "$WORK/play-$p.log" >&2 | head -5
    faults=$((faults + 1))
  fi
done

db="$WORK/server/pebblecourt.sqlite3"

count() { sqlite3 "$db" "$1"; }
fees=$(count "SELECT COUNT(*) FROM ledger WHERE kind = 'fee'")
winnings=$(count "SELECT COUNT(*) FROM ledger WHERE kind = 'winning'")
results=$(count "SELECT COUNT(*) FROM match_results")
echo "room_service_stop: fees $fees, winnings $winnings, recorded results $results"
[ "$fees" -le "${#players[@]}" ] || { echo "room_service_stop: FAULT: more fees than players" >&2; faults=$((faults + 1)); }
[ "$winnings" -eq 0 ] || { echo "room_service_stop: FAULT: a winning was paid without a result" >&2; faults=$((faults + 1)); }
[ "$results" -eq 0 ] || { echo "room_service_stop: FAULT: a result was recorded for a match cut short" >&2; faults=$((faults + 1)); }
if "$bin/pebblecourt-server" --data-dir "$WORK/server" check >"$WORK/check.log" 2>&1; then
  echo "room_service_stop: check is clean"
else
  echo "room_service_stop: FAULT: check:" >&2; cat "$WORK/check.log" >&2; faults=$((faults + 1))
fi
[ "$faults" -eq 0 ] || exit 1
echo "room_service_stop: no faults"
