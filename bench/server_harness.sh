# Sourced by the benchmark scripts that run pebblecourt-server: a work folder and the server,
# both gone at exit, and the port the server reports in its log.
# Uses and sets WORK, SERVER_PID and PORT.

# bench_work NAME: a fresh work folder, removed (and the server stopped) when the script exits.
bench_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  SERVER_PID=""
  trap bench_cleanup EXIT
}

bench_cleanup() {
  if [ -n "$SERVER_PID" ] && kill -0 "$SERVER_PID" 2>/dev/null; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}

# bench_wait_for_port NAME HOST: PORT is the port the server started as SERVER_PID listens on
# (it was given port 0 and logs to $WORK/server.log); waits at most 10 s.
bench_wait_for_port() {
  PORT=""
  for _ in $(seq 1 100); do
    PORT=$(sed -n "s#.*serving http://$2:\([0-9]*\).*#\1#p" "$WORK/server.log" | head -n1)
    [ -n "$PORT" ] && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || { cat "$WORK/server.log" >&2; echo "$1: server exited" >&2; exit 1; }
    sleep 0.1
  done
  cat "$WORK/server.log" >&2
  echo "$1: server did not report its port" >&2
  exit 1
}
