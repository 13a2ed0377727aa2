#!/usr/bin/env bash
# idle_server: what the release pebblecourt-server costs doing nothing (its room service with
# its default six shards, nobody connected), beside an idle process started with it. Sums the
# CPU time of every thread from /proc/PID/task/*/schedstat over IDLE_SECONDS (30 by default)
# and counts their context switches. Not a test: run by hand on the release build:
#   cmake --preset release && cmake --build --preset release --target pebblecourt-server
set -euo pipefail
cd "$(dirname "$0")/.."

SERVER=build/release/apps/pebblecourt-server
SECONDS_MEASURED=${IDLE_SECONDS:-30}
[ -x "$SERVER" ] || { echo "idle_server: $SERVER is missing; build the release target first" >&2; exit 1; }

. bench/server_harness.sh
bench_work idle-server

"$SERVER" --data-dir "$WORK/data" --bind 127.0.0.1 --http-port 0 --realtime-port 0 >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
bench_wait_for_port idle_server 127.0.0.1
sleep $((SECONDS_MEASURED + 5)) &
BASELINE_PID=$!
sleep 2  # the server's start is not idle

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { print s + 0 }'; }
switches() { cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'; }
server_before=$(cpu_ns "$SERVER_PID")
baseline_before=$(cpu_ns "$BASELINE_PID")
switches_before=$(switches "$SERVER_PID")
sleep "$SECONDS_MEASURED"
server_ns=$(($(cpu_ns "$SERVER_PID") - server_before))
baseline_ns=$(($(cpu_ns "$BASELINE_PID") - baseline_before))
switched=$(($(switches "$SERVER_PID") - switches_before))
kill "$BASELINE_PID" 2>/dev/null || true

threads=(/proc/"$SERVER_PID"/task/*)
grep -m1 "rooms: serving" "$WORK/server.log" | sed 's/^[^r]*rooms/rooms/' || true
awk -v s="$server_ns" -v b="$baseline_ns" -v t="$SECONDS_MEASURED" -v c="$switched" -v n="${#threads[@]}" 'BEGIN {
  printf "idle server (%d threads): %.2f ms of CPU in %d s = %.3f%% of a core, %.1f context switches/s\n", n, s / 1e6, t, 100 * s / (t * 1e9), c / t
  printf "idle process (baseline, same run): %.2f ms = %.3f%% of a core\n", b / 1e6, 100 * b / (t * 1e9)
}'
