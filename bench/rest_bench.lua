-- One wrk request shape for rest_bench.sh, taken from the environment so one script serves
-- every endpoint: BENCH_METHOD, BENCH_BODY, BENCH_TOKEN, and BENCH_EXPECT, a text every
-- good answer holds (the backend refuses with status 200, so wrk's own error count misses it).
-- With BENCH_LINES (a file of space-separated fields, one line per request, each used once)
-- $1, $2, ... in the body and the token stand for the fields of the request's line: a request
-- that can be made once only (a payment's credit, a withdrawal's code) gets a line of its own.
wrk.method = os.getenv("BENCH_METHOD") or "GET"
local body = os.getenv("BENCH_BODY") or ""
if body ~= "" then
  wrk.body = body
  wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
end
local token = os.getenv("BENCH_TOKEN") or ""
if token ~= "" then wrk.headers["Authorization"] = "Bearer " .. token end
local expect = os.getenv("BENCH_EXPECT") or ""
local linesFile = os.getenv("BENCH_LINES") or ""

local threads = {}
function setup(thread)
  thread:set("id", #threads)
  table.insert(threads, thread)
end

local lines = {}
local nextLine = 1

function init(args)
  refused = 0
  if linesFile == "" then return end
  local count = #threads > 0 and #threads or tonumber(os.getenv("BENCH_THREADS") or "1")
  local n = 0
  for line in io.lines(linesFile) do
    -- Each thread takes its own share of the lines.
    if n % count == id then
      local fields = {}
      for field in line:gmatch("%S+") do table.insert(fields, field) end
      table.insert(lines, fields)
    end
    n = n + 1
  end
end

local function filled(text, fields)
  return (text:gsub("%$(%d)", function(i) return fields[tonumber(i)] or "" end))
end

if linesFile ~= "" then
  function request()
    -- Past its lines a thread sends its last again, which is refused and counted so.
    local fields = lines[nextLine] or lines[#lines] or {}
    nextLine = nextLine + 1
    local headers = {["Content-Type"] = "application/x-www-form-urlencoded"}
    if token ~= "" then headers["Authorization"] = "Bearer " .. filled(token, fields) end
    return wrk.format(wrk.method, nil, headers, filled(body, fields))
  end
end

function response(status, headers, answer)
  if status ~= 200 or (expect ~= "" and not string.find(answer, expect, 1, true)) then refused = refused + 1 end
end

function done(summary, latency, requests)
  local total = 0
  for _, t in ipairs(threads) do total = total + (t:get("refused") or 0) end
  io.write(string.format("refused answers: %d\n", total))
end
