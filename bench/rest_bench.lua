-- One wrk request shape for rest_bench.sh, taken from the environment so one script serves
-- every endpoint: BENCH_METHOD, BENCH_BODY, BENCH_TOKEN, and BENCH_EXPECT, a text every
-- good answer holds (the backend refuses with status 200, so wrk's own error count misses it).
wrk.method = os.getenv("BENCH_METHOD") or "GET"
local body = os.getenv("BENCH_BODY") or ""
if body ~= "" then
  wrk.body = body
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end
local token = os.getenv("BENCH_TOKEN") or ""
if token ~= "" then wrk.headers["Authorization"] = "Bearer " .. token end
local expect = os.getenv("BENCH_EXPECT") or ""

local threads = {}
function setup(thread) table.insert(threads, thread) end

function init(args) refused = 0 end

function response(status, headers, answer)
  if status ~= 200 or (expect ~= "" and not string.find(answer, expect, 1, true)) then refused = refused + 1 end
end

function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + (t:get("refused") or 0) end
  io.write(string.format("refused answers: %d\n", total))
end
