#!/usr/bin/env bash
# rest_bench: what one durable entry fee costs over the real REST backend, beside a read with the
# same login check, a trivial answer from the same server, and the bare SQLite transaction; and
# the wallet's deposit credit, transfer, withdrawal request and history read beside the same.
# Expects the release build:
#   cmake --preset release && cmake --build --preset release --target pebblecourt-server rest_sqlite_baseline \
#     wallet_bench_fixture
# Everything listens and connects on 127.0.0.1 only; every load run is bounded by wrk's -d.
set -euo pipefail
cd "$(dirname "$0")/.."

SERVER=build/release/apps/pebblecourt-server
BASELINE=build/release/bench/rest_sqlite_baseline
FIXTURE=build/release/bench/wallet_bench_fixture
# Players made for the wallet's rows: each withdrawal is another one's, each deposit credit
# another payment page of theirs. Their rows run for WALLET_DURATION, which these must outlast.
WALLET_PLAYERS=${REST_BENCH_WALLET_PLAYERS:-60000}
WALLET_PAGES=${REST_BENCH_WALLET_PAGES:-3}
WALLET_DURATION=${REST_BENCH_WALLET_DURATION:-2s}
LUA=bench/rest_bench.lua
DURATION=${REST_BENCH_DURATION:-5s}
# Each endpoint is loaded at each of these connection counts in turn.
CONNECTION_COUNTS=${REST_BENCH_CONNECTIONS:-8 64 256}
HOST=127.0.0.1

for tool in curl wrk; do
  command -v "$tool" >/dev/null || { echo "rest_bench: '$tool' is missing (./pebble setup installs it)" >&2; exit 1; }
done
for program in "$SERVER" "$BASELINE" "$FIXTURE"; do
  [ -x "$program" ] || { echo "rest_bench: $program is missing; build the release targets first" >&2; exit 1; }
done

. bench/server_harness.sh
bench_work rest-bench

DATA="$WORK/data"
mkdir -p "$DATA"
# Before the server starts on the folder: each player's token, id, open payment page and code.
"$FIXTURE" "$DATA" "$WALLET_PLAYERS" "$WALLET_PAGES" >"$WORK/players.txt"
# Port 0: the server picks a free port and says which in its log.
"$SERVER" --data-dir "$DATA" --bind "$HOST" --http-port 0 >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
bench_wait_for_port rest_bench "$HOST"
BASE="http://$HOST:$PORT"

# The value of a string field in the backend's JSON answer (first occurrence).
field() { sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p" <<<"$2" | head -n1; }

USER_NAME=benchplayer
PASSWORD=bench-password-1
signup=$(curl -sS --max-time 10 -X POST "$BASE/public/api/signup" \
  --data-urlencode "username=$USER_NAME" --data-urlencode "password=$PASSWORD" \
  --data-urlencode "fullname=Bench Player" --data-urlencode "dob=2000-01-01" \
  --data-urlencode "mobile=5550100" --data-urlencode "email=bench@example.invalid" \
  --data-urlencode "vcode=0000" --data-urlencode "token=bench")
[ "$(field status "$signup")" = "True" ] || { echo "rest_bench: sign-up refused: $signup" >&2; exit 1; }

login=$(curl -sS --max-time 10 -X POST "$BASE/public/api/login" \
  --data-urlencode "username=$USER_NAME" --data-urlencode "password=$PASSWORD")
TOKEN=$(field token "$login")
UID_=$(field uid "$login")
CODE=$(field my_referral_code "$login")
[ -n "$TOKEN" ] && [ -n "$UID_" ] && [ -n "$CODE" ] || { echo "rest_bench: login refused" >&2; exit 1; }

# Enough coins that no fee in the run is refused for the balance.
"$SERVER" --data-dir "$DATA" credit "$USER_NAME" 1000000000 "rest bench" >/dev/null

# The first table plan and its fee, as the game would read them.
read -r TABLE_ID FEE < <("$SERVER" --data-dir "$DATA" tables list 2>/dev/null | awk '$1 ~ /^[0-9]+$/ {print $1, $3; exit}')
[ -n "${TABLE_ID:-}" ] || { echo "rest_bench: no table plan" >&2; exit 1; }

# Runs wrk once at $CONNECTIONS; prints a result line and leaves "RPS P99MS" in $WORK/last.
run() {
  local name=$1 url=$2 out threads=$(( CONNECTIONS >= 64 ? 2 : 1 ))
  out=$(BENCH_THREADS=$threads wrk -t"$threads" -c"$CONNECTIONS" -d"${RUN_DURATION:-$DURATION}" --timeout 5s --latency \
    -s "$LUA" "$url")
  local rps p99 refused
  rps=$(awk '/^Requests\/sec:/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {v=$2; if (v ~ /us$/) {sub(/us$/,"",v); v/=1000} else if (v ~ /ms$/) {sub(/ms$/,"",v)} \
        else if (v ~ /s$/) {sub(/s$/,"",v); v*=1000}; printf "%.3f", v}' <<<"$out")
  refused=$(awk '/^refused answers:/ {print $3}' <<<"$out")
  local errors
  errors=$(grep -E 'Socket errors|Non-2xx' <<<"$out" || true)
  printf '%-28s %4d conn %10.1f req/s   p99 %8s ms   refused %s\n' "$name" "$CONNECTIONS" "$rps" "$p99" "${refused:-?}"
  [ -n "$errors" ] && echo "  $errors"
  echo "$rps $p99" >"$WORK/last"
}

# The receiver of the transfers: the first wallet player.
read -r _ RECEIVER _ <"$WORK/players.txt"
RUNS=$(wc -w <<<"$CONNECTION_COUNTS")
SLICE=$(( WALLET_PLAYERS / RUNS ))

echo "rest_bench: wrk for $DURATION ($WALLET_DURATION for the wallet's rows) at each of $CONNECTION_COUNTS" \
  "connections on $BASE (table $TABLE_ID, fee $FEE; $SLICE wallet players a run; a row refused for want of" \
  "players shows as refused)"
declare -A FEE_RPS TRIVIAL_RPS WALLET_RPS
RUN=0
for CONNECTIONS in $CONNECTION_COUNTS; do
  # A slice of the wallet players of its own for each connection count.
  sed -n "$(( RUN * SLICE + 1 )),$(( (RUN + 1) * SLICE ))p" "$WORK/players.txt" >"$WORK/slice.txt"
  awk '{ for (i = 4; i <= NF; i++) print $1, $2, $i }' "$WORK/slice.txt" >"$WORK/pages.txt"
  RUN=$(( RUN + 1 ))
  BENCH_METHOD=POST BENCH_TOKEN="$TOKEN" BENCH_EXPECT="Amount Deducted" \
    BENCH_BODY="user_id=$UID_&amount=$FEE&table_id=$TABLE_ID" \
    run "(a) POST deduction" "$BASE/public/api/deduction"
  read -r FEE_RPS[$CONNECTIONS] _ <"$WORK/last"
  BENCH_METHOD=GET BENCH_TOKEN="$TOKEN" BENCH_EXPECT="\"coins\"" BENCH_BODY="" \
    run "(b) GET own record" "$BASE/public/api/client_details/my_referral_code=$CODE"
  BENCH_METHOD=GET BENCH_TOKEN="" BENCH_EXPECT="difficulty" BENCH_BODY="" \
    run "(c) GET gamedifficulty" "$BASE/quillfen/api/gamedifficulty.php"
  read -r TRIVIAL_RPS[$CONNECTIONS] _ <"$WORK/last"
  RUN_DURATION=$WALLET_DURATION BENCH_LINES="$WORK/pages.txt" BENCH_METHOD=POST BENCH_TOKEN='$1' \
    BENCH_EXPECT="Payment received" BENCH_BODY='session=$3' \
    run "(e) POST deposit credit" "$BASE/cashfree/success_payment.php"
  read -r WALLET_RPS[deposit,$CONNECTIONS] _ <"$WORK/last"
  RUN_DURATION=$WALLET_DURATION BENCH_METHOD=POST BENCH_TOKEN="$TOKEN" BENCH_EXPECT="Amount Transfer Successfully" \
    BENCH_BODY="transfer_to=$RECEIVER&amount=1&user_id=$UID_" run "(f) POST transfer" "$BASE/public/api/amount-transfer"
  read -r WALLET_RPS[transfer,$CONNECTIONS] _ <"$WORK/last"
  RUN_DURATION=$WALLET_DURATION BENCH_LINES="$WORK/slice.txt" BENCH_METHOD=POST BENCH_TOKEN='$1' \
    BENCH_EXPECT="Transaction Successfully" BENCH_BODY='user_id=$2&amount=100&otp=$3' \
    run "(g) POST withdrawal" "$BASE/public/api/withdraw"
  read -r WALLET_RPS[withdrawal,$CONNECTIONS] _ <"$WORK/last"
  RUN_DURATION=$WALLET_DURATION BENCH_METHOD=POST BENCH_TOKEN="$TOKEN" BENCH_EXPECT="txn_id" \
    BENCH_BODY="user_id=$UID_&walletType=2" run "(h) POST history page" "$BASE/public/api/payment-history"
  read -r WALLET_RPS[history,$CONNECTIONS] _ <"$WORK/last"
done

# The ledger must still add up after the load.
"$SERVER" --data-dir "$DATA" check | sed 's/^/server check: /'

echo "(d) bare SQLite fee loop:"
bare=$(TMPDIR="$WORK" "$BASELINE")
sed 's/^/  /' <<<"$bare"
BARE_TPS=$(awk '/^transactions\/s:/ {print $2}' <<<"$bare")

for CONNECTIONS in $CONNECTION_COUNTS; do
  awk -v c="$CONNECTIONS" -v f="${FEE_RPS[$CONNECTIONS]}" -v t="${TRIVIAL_RPS[$CONNECTIONS]}" -v b="$BARE_TPS" \
    -v d="${WALLET_RPS[deposit,$CONNECTIONS]}" -v x="${WALLET_RPS[transfer,$CONNECTIONS]}" \
    -v w="${WALLET_RPS[withdrawal,$CONNECTIONS]}" -v h="${WALLET_RPS[history,$CONNECTIONS]}" 'BEGIN {
    printf "%4d conn: ratio deduction/trivial %.3f   deduction/bare %.3f\n", c, (t > 0 ? f / t : 0), (b > 0 ? f / b : 0)
    printf "%4d conn: ratio to bare: deposit %.3f   transfer %.3f   withdrawal %.3f   history %.3f\n", c,
      (b > 0 ? d / b : 0), (b > 0 ? x / b : 0), (b > 0 ? w / b : 0), (b > 0 ? h / b : 0)
  }'
done
