#!/usr/bin/env bash
# Whole online matches over a bad network: every datagram between a phone and the room
# service is lost with a chance of 20% and the rest are held 200 ms, both ways (the lossy
# relay in each phone's ENet path; `tc netem` would need privileges and a kernel module).
# Each run is pebblecourt-sim --kind network against a fresh server: the matches must end,
# the ledger audit and `check` must pass (the simulator fails otherwise), and every phone's
# board digest must agree with the others' after every step. Prints one line per case.
#
#   bash bench/faults/lossy_network.sh [BUILD_DIR] [--matches N] [--loss P] [--delay MS] [--seed N]
set -euo pipefail

build=build/release
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
matches=2 loss=0.2 delay=200 seed=1
while [ $# -gt 0 ]; do
  case $1 in
    --matches) matches=$2; shift 2 ;;
    --loss) loss=$2; shift 2 ;;
    --delay) delay=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "lossy_network: unknown option $1" >&2; exit 2 ;;
  esac
done
sim=$build/apps/pebblecourt-sim
[ -x "$sim" ] || { echo "lossy_network: no $sim (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lossy-network.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every digest line of a match (device, step, value) must agree with the first device's
# line of that step; prints the first disagreement and fails.
digests_agree() {
  awk '
    /"type":"match"/ { match_no++; delete seen }
    /"type":"digest"/ {
      step = $0; sub(/.*"step":/, "", step); sub(/[,}].*/, "", step)
      value = $0; sub(/.*"value":/, "", value); sub(/[,}].*/, "", value)
      key = match_no ":" step
      if (key in seen && seen[key] != value) { print "match " match_no " step " step ": " seen[key] " against " value; bad = 1; exit }
      seen[key] = value; steps++
    }
    END { if (!bad) print steps " digest lines agree"; exit bad }' "$1"
}

failed=0
for table in "Quick 2 2" "Classic 2 2" "Quick 4 4"; do
  read -r mode players humans <<<"$table"
  name="$mode-$players-seats-$humans-phones"
  start=$(date +%s)
  if "$sim" --kind network --mode "$mode" --players "$players" --humans "$humans" --matches "$matches" \
      --seed "$seed" --loss "$loss" --delay "$delay" --transcript "$work/$name.jsonl" >"$work/$name.txt" 2>&1 &&
     agreement=$(digests_agree "$work/$name.jsonl"); then
    echo "$name: $matches matches, $(grep -c '"type":"end"' "$work/$name.jsonl") ended; $agreement;" \
         "$(grep '^ledger' "$work/$name.txt"); $(( $(date +%s) - start )) s"
  else
    failed=1
    echo "$name: FAILED" >&2
    cat "$work/$name.txt" >&2
    [ -n "${agreement:-}" ] && echo "$agreement" >&2
  fi
done
exit $failed
