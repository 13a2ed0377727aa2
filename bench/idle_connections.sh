#!/usr/bin/env bash
# idle_connections: 1,100 idle connections against a server held to 1,024 descriptors must not
# stop a normal request. Opens them from 127.0.0.2 (one address), asks from 127.0.0.1, and
# prints what each side got. Not a test: run by hand on the release build:
#   cmake --preset release && cmake --build --preset release --target pebblecourt-server
# Loopback only; every wait is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."

SERVER=build/release/apps/pebblecourt-server
IDLE=${IDLE_CONNECTIONS:-1100}
[ -x "$SERVER" ] || { echo "idle_connections: $SERVER is missing; build the release target first" >&2; exit 1; }
command -v python3 >/dev/null || { echo "idle_connections: python3 is missing" >&2; exit 1; }

. bench/server_harness.sh
bench_work idle-connections

# The descriptor limit of the field report, soft and hard, so raising it changes nothing.
( ulimit -n 1024; exec "$SERVER" --data-dir "$WORK/data" --bind 127.0.0.1 --http-port 0 ) >"$WORK/server.log" 2>&1 &
SERVER_PID=$!
bench_wait_for_port idle_connections 127.0.0.1

# The client needs its own descriptors for the idle connections.
ulimit -Sn "$(ulimit -Hn)"
python3 - "$PORT" "$IDLE" <<'PY'
import socket, sys, time, urllib.request
port, count = int(sys.argv[1]), int(sys.argv[2])
idle, refused = [], 0
for _ in range(count):
    s = socket.socket()
    s.bind(("127.0.0.2", 0))
    s.settimeout(2)
    s.connect(("127.0.0.1", port))
    idle.append(s)
time.sleep(0.5)
for s in idle:
    s.setblocking(False)
    try:
        if s.recv(64).startswith(b"HTTP/1.1 503"):
            refused += 1
    except BlockingIOError:
        pass
start = time.monotonic()
body = urllib.request.urlopen(f"http://127.0.0.1:{port}/quillfen/api/gamedifficulty.php", timeout=5).read()
took = (time.monotonic() - start) * 1000
print(f"idle connections opened: {count}, answered 503 at once: {refused}")
print(f"normal request from another address: {body.decode()} in {took:.1f} ms")
PY
grep -c "accept failed" "$WORK/server.log" | sed 's/^/accept errors logged: /'
