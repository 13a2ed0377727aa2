#!/usr/bin/env bash
# Checks that two builds of pebblecourt-sim play exactly the same matches: the transcript of
# every kind, mode and table size, byte for byte, and the summary (without its wall-time line).
#
#   bash bench/compare_transcripts.sh [options] OLD NEW
#   bash bench/compare_transcripts.sh [options] --record DIR SIM
#
# OLD and NEW are each a pebblecourt-sim binary or a folder written earlier with --record, so a
# reference can be kept from a build that is gone (record it before changing the code).
# Options: --matches N (200), --seed S (1).
# Exits 0 when every case matches, 1 when any differs, 2 on a usage error.
set -uo pipefail

matches=200
seed=1
record=""
usage() { echo "usage: $0 [--matches N] [--seed S] OLD NEW | [--matches N] [--seed S] --record DIR SIM" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --matches) [ $# -ge 2 ] || usage; matches=$2; shift 2 ;;
    --seed) [ $# -ge 2 ] || usage; seed=$2; shift 2 ;;
    --record) [ $# -ge 2 ] || usage; record=$2; shift 2 ;;
    -*) usage ;;
    *) break ;;
  esac
done

# kind players [humans]: every kind and size, and a room of two phones where one phone's
# board follows another's messages.
cases=(
  "computer 4" "computer 2" "local 4" "local 2" "online 4" "online 2" "online 4 2"
)
modes=(Classic Master Quick)

case_name() { echo "$1-$3-$2p${4:+-$4h}"; }

# Writes the transcript and summary of every case into folder $2 with binary $1.
play_all() {
  local sim=$1 out=$2 c kind players humans mode name
  mkdir -p "$out"
  for c in "${cases[@]}"; do
    read -r kind players humans <<<"$c"
    for mode in "${modes[@]}"; do
      name=$(case_name "$kind" "$players" "$mode" "$humans")
      "$sim" --kind "$kind" --mode "$mode" --players "$players" ${humans:+--humans "$humans"} \
        --matches "$matches" --seed "$seed" --transcript "$out/$name.jsonl" \
        | grep -v '^matches per second' >"$out/$name.summary"
    done
  done
  echo "matches=$matches seed=$seed" >"$out/settings"
}

# A recorded folder as it is, or a binary played into a fresh folder.
transcripts_of() {
  local what=$1 into=$2
  if [ -d "$what" ]; then
    echo "$what"
  elif [ -x "$what" ]; then
    play_all "$what" "$into" && echo "$into"
  else
    echo "compare_transcripts: $what is neither a pebblecourt-sim binary nor a recorded folder" >&2
    return 1
  fi
}

if [ -n "$record" ]; then
  [ $# -eq 1 ] && [ -x "$1" ] || usage
  play_all "$1" "$record" && echo "recorded $(ls "$record"/*.jsonl | wc -l) transcripts in $record"
  exit $?
fi

[ $# -eq 2 ] || usage
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
old=$(transcripts_of "$1" "$work/old") || exit 2
new=$(transcripts_of "$2" "$work/new") || exit 2
if ! cmp -s "$old/settings" "$new/settings"; then
  echo "compare_transcripts: the two sides were played with different settings:" >&2
  cat "$old/settings" "$new/settings" >&2
  exit 2
fi

differ=0
for c in "${cases[@]}"; do
  read -r kind players humans <<<"$c"
  for mode in "${modes[@]}"; do
    name=$(case_name "$kind" "$players" "$mode" "$humans")
    for part in jsonl summary; do
      if ! cmp "$old/$name.$part" "$new/$name.$part"; then
        differ=1
      fi
    done
  done
done
if [ $differ -eq 0 ]; then
  echo "compare_transcripts: all $(( ${#cases[@]} * ${#modes[@]} )) cases identical ($(cat "$new/settings"))"
fi
exit $differ
