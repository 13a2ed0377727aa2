#!/usr/bin/env bash
# Several network simulators at once against one pebblecourt-server: run i's phones send
# from the loopback block 127.0.(10+i).0/24 and play a table plan of the run's own, added here
# with the operator's `tables add` (same fee and winning for every run, so only the plan id
# keeps the rooms apart), so no two runs share an address or meet in a room. Every run's
# simulator audits its own accounts and matches by match id and runs `check` (it fails
# otherwise); once all are done the server's `check` must be clean too. Prints one line per
# run; exits 1 on any fault, printing that run's summary.
#
#   bash bench/network_load.sh [BUILD_DIR] [--runs N] [--matches M] [--mode MODE] [--players 2|4]
#                              [--humans H] [--seed S]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=server_harness.sh
source "$here/server_harness.sh"

build=build/release
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
runs=4 matches=2 mode=Quick players=2 humans=2 seed=1
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --matches) matches=$2; shift 2 ;;
    --mode) mode=$2; shift 2 ;;
    --players) players=$2; shift 2 ;;
    --humans) humans=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "network_load: unknown option $1" >&2; exit 2 ;;
  esac
done
bin=$(cd "$build" 2>/dev/null && pwd)/apps
sim=$bin/pebblecourt-sim server=$bin/pebblecourt-server
if [ ! -x "$sim" ] || [ ! -x "$server" ]; then
  echo "network_load: no $sim or $server (build them first)" >&2
  exit 2
fi
# Blocks 127.0.10.0/24 to 127.0.255.0/24, one a run.
if [ "$runs" -lt 1 ] || [ "$runs" -gt 246 ]; then
  echo "network_load: --runs must be 1 to 246" >&2
  exit 2
fi

bench_work network-load
data=$WORK/data
# The phones run in virtual time, far ahead of the server's clock: its rooms play at once.
"$server" --data-dir "$data" --bind 127.0.0.1 --http-port 0 --realtime-port 0 --realtime-shards 1 \
  --room-step-pace 0 >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
bench_wait_for_port network_load 127.0.0.1
url="http://127.0.0.1:$PORT"

winning=$(( players == 4 ? 36 : 18 ))
pids=() tables=()
for i in $(seq 0 $((runs - 1))); do
  added=$("$server" --data-dir "$data" tables add --players "$players" --fee 10 --win "$winning") ||
    { echo "network_load: no table for run $i: $added" >&2; exit 1; }
  tables[i]=${added##* }
done
start=$(date +%s)
for i in $(seq 0 $((runs - 1))); do
  "$sim" --kind network --server "$url" --server-data "$data" --mode "$mode" --players "$players" \
    --humans "$humans" --matches "$matches" --seed $((seed + i)) --table "${tables[i]}" \
    --phone-addresses "127.0.$((10 + i)).0/24" >"$WORK/run-$i.txt" 2>&1 &
  pids[i]=$!
done

failed=0
for i in $(seq 0 $((runs - 1))); do
  if wait "${pids[i]}"; then
    echo "run $i (table ${tables[i]}, 127.0.$((10 + i)).0/24): $(grep '^ledger' "$WORK/run-$i.txt");" \
         "$(grep '^check' "$WORK/run-$i.txt")"
  else
    failed=1
    echo "run $i (table ${tables[i]}): FAILED" >&2
    grep -v 'Random join failed' "$WORK/run-$i.txt" >&2
  fi
done
if check=$("$server" --data-dir "$data" check 2>&1); then
  echo "server: ${check%%$'\n'*}; $runs runs of $matches matches in $(( $(date +%s) - start )) s"
else
  failed=1
  echo "network_load: the server's check failed: $check" >&2
fi
exit $failed
