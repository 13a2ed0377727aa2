// kill_server: pebblecourt-server is killed with SIGKILL again and again while many players
// pay fees and claim winnings, and restarted on the same port each time. At the end every
// operation the server answered as done must be in the ledger exactly once, nothing it never
// answered may be booked twice, nothing it refused may be booked at all, and the ledger
// `check` must be clean. Prints the counts; exits 1 on any fault.
//
//   kill_server --server build/release/apps/pebblecourt-server [--rounds 10] [--clients 16] [--seed 1]
//
// Loopback only: the server listens on 127.0.0.1 and every player connects from an address
// of its own in 127.0.1.0/24 (sign-ups are limited per address). Every loop is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/store/Store.hpp"

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
    std::string server;
    int rounds = 10;
    int clients = 16;
    unsigned seed = 1;
};

// ---- the server process ---------------------------------------------------------------------

class ServerProcess {
public:
    ServerProcess(std::string program, fs::path dataDir, fs::path log)
        : program_(std::move(program)), dataDir_(std::move(dataDir)), log_(std::move(log)) {}
    ~ServerProcess() { kill(SIGKILL); }

    // Port 0 picks a free port, read back from the log; later starts reuse it.
    bool start(std::uint16_t port) {
        const auto logged = fs::exists(log_) ? fs::file_size(log_) : 0;
        std::fflush(nullptr);  // else the child writes out what is buffered here a second time
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen(log_.c_str(), "a", stdout);
            ::dup2(::fileno(stdout), 2);
            const std::string portText = std::to_string(port);
            ::execl(program_.c_str(), program_.c_str(), "--data-dir", dataDir_.c_str(), "--bind", "127.0.0.1",
                    "--http-port", portText.c_str(), static_cast<char*>(nullptr));
            std::perror("exec pebblecourt-server");
            ::_exit(127);
        }
        if (pid_ < 0) return false;
        for (int i = 0; i < 200; ++i) {  // 10 s
            if (const auto served = servedPort(logged)) {
                port_ = *served;
                return true;
            }
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::uint16_t port() const { return port_; }

private:
    // The port of the "serving http://127.0.0.1:PORT" line written after `from`.
    std::optional<std::uint16_t> servedPort(std::uintmax_t from) const {
        std::ifstream in(log_);
        in.seekg(static_cast<std::streamoff>(from));
        std::string line;
        const std::string mark = "serving http://127.0.0.1:";
        while (std::getline(in, line)) {
            const auto at = line.find(mark);
            if (at != std::string::npos) return static_cast<std::uint16_t>(std::atoi(line.c_str() + at + mark.size()));
        }
        return std::nullopt;
    }

    std::string program_;
    fs::path dataDir_, log_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

// ---- one HTTP request per connection --------------------------------------------------------

struct Reply {
    enum class Kind { NotSent, NoAnswer, Answered };
    Kind kind = Kind::NotSent;
    int status = 0;
    std::string body;
};

class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in address(const std::string& ip, std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

std::string formEscape(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out.push_back(static_cast<char>(c));
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string formOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + formEscape(value);
    return body;
}

// NotSent only when the connection was never made: then the server cannot have seen it.
Reply post(const std::string& from, std::uint16_t port, const std::string& path, const std::string& body,
           const std::string& token) {
    Reply reply;
    Socket socket;
    if (socket.fd() < 0) return reply;
    const timeval timeout{15, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const auto source = address(from, 0);
    const auto target = address("127.0.0.1", port);
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) return reply;
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) return reply;

    reply.kind = Reply::Kind::NoAnswer;
    std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                          "Content-Type: application/x-www-form-urlencoded\r\n" +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!token.empty()) request += "Authorization: Bearer " + token + "\r\n";
    request += "\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return reply;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0) return reply;
        if (n == 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    const auto headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos || answer.compare(0, 9, "HTTP/1.1 ") != 0) return reply;
    const auto lengthAt = answer.find("Content-Length: ");
    if (lengthAt == std::string::npos || lengthAt > headerEnd) return reply;
    const auto length = std::strtoull(answer.c_str() + lengthAt + 16, nullptr, 10);
    if (answer.size() - headerEnd - 4 != length) return reply;  // cut short
    reply.kind = Reply::Kind::Answered;
    reply.status = std::atoi(answer.c_str() + 9);
    reply.body = answer.substr(headerEnd + 4);
    return reply;
}

// The first record of an answer: {"result_push": [{...}]}, or the object itself.
json recordOf(const std::string& body) {
    const json document = json::parse(body, nullptr, false);
    if (document.is_object() && document.contains("result_push") && document["result_push"].is_array() &&
        !document["result_push"].empty())
        return document["result_push"][0];
    return document.is_object() ? document : json::object();
}

std::string textField(const json& record, const char* key) {
    if (!record.contains(key)) return {};
    const auto& value = record[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Amounts in hundredths, as the ledger keeps them.
std::string coinsText(std::int64_t units) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(units / 100),
                  static_cast<long long>(units % 100));
    return text;
}

std::optional<std::int64_t> unitsOf(const std::string& text) {
    const auto dot = text.find('.');
    if (text.empty()) return std::nullopt;
    std::int64_t units = std::atoll(text.substr(0, dot).c_str()) * 100;
    if (dot != std::string::npos) {
        std::string fraction = text.substr(dot + 1) + "00";
        units += std::atoll(fraction.substr(0, 2).c_str());
    }
    return units;
}

// ---- the players ----------------------------------------------------------------------------

// The first table: a fee of 10 coins and a winning of at most 18.
constexpr const char* kTable = "1";
constexpr std::int64_t kTableFee = 1000;
constexpr std::int64_t kLargestWinning = 1800;

enum class Outcome { Done, Refused, Unanswered };

// One operation as the player saw it. A private fee is known in the ledger by its table
// name and a winning by its amount, each unique to the player; a table fee only by where
// it falls between those.
struct Operation {
    std::string kind;  // "private_fee", "fee", "winning", as the ledger names them
    std::string tableId;
    std::int64_t delta = 0;
    Outcome outcome = Outcome::Unanswered;
    std::optional<std::int64_t> answeredBalance;
    bool unique() const { return kind != "fee"; }
};

struct Player {
    int index = 0;
    std::string address;  // the player's own loopback address
    std::string username, token, uid;
    std::vector<Operation> operations;
};

bool signUpAndLogIn(Player& p, std::uint16_t port) {
    p.username = "fault" + std::to_string(p.index);
    const std::string password = "fault-password-" + std::to_string(p.index);
    const auto signup = post(p.address, port, "/public/api/signup",
                             formOf({{"username", p.username},
                                     {"password", password},
                                     {"fullname", "Fault Player"},
                                     {"dob", "2000-01-01"},
                                     {"mobile", "55501" + std::to_string(100 + p.index)},
                                     {"email", p.username + "@example.invalid"},
                                     {"vcode", "0000"},
                                     {"token", "fault"}}),
                             "");
    if (signup.kind != Reply::Kind::Answered || textField(recordOf(signup.body), "status") != "True") {
        std::fprintf(stderr, "kill_server: sign-up of %s refused: %s\n", p.username.c_str(), signup.body.c_str());
        return false;
    }
    const auto login =
        post(p.address, port, "/public/api/login", formOf({{"username", p.username}, {"password", password}}), "");
    const json record = recordOf(login.body);
    p.token = textField(record, "token");
    p.uid = textField(record, "uid");
    if (p.token.empty() || p.uid.empty()) {
        std::fprintf(stderr, "kill_server: login of %s refused: %s\n", p.username.c_str(), login.body.c_str());
        return false;
    }
    return true;
}

// Round after round: a private fee, a fee at the first table, and a winning there.
Operation nextOperation(const Player& p) {
    const std::size_t n = p.operations.size();
    Operation op;
    switch (n % 3) {
        case 0:
            op.kind = "private_fee";
            op.tableId = "fault-" + std::to_string(p.index) + "-" + std::to_string(n);
            op.delta = -100;
            break;
        case 1:
            op.kind = "fee";
            op.tableId = kTable;
            op.delta = -kTableFee;
            break;
        default:
            op.kind = "winning";
            op.tableId = kTable;
            op.delta = 1 + static_cast<std::int64_t>(n / 3);  // unique below the table's winning
    }
    return op;
}

std::pair<std::string, std::string> requestFor(const Player& p, const Operation& op) {
    if (op.kind == "private_fee")
        return {"/public/api/private-deduction",
                formOf({{"user_id", p.uid}, {"amount", "1"}, {"table_id", op.tableId}})};
    if (op.kind == "fee")
        return {"/public/api/deduction",
                formOf({{"user_id", p.uid}, {"amount", coinsText(kTableFee)}, {"table_id", kTable}})};
    return {"/public/api/winning",
            formOf({{"user_id", p.uid}, {"amount", coinsText(op.delta)}, {"table_id", kTable}, {"key", "fault"}})};
}

// Plays until told to stop. A request that never reached the server is sent again; one
// that reached it and got no answer is never repeated, since it may have been booked.
void play(Player& p, std::uint16_t port, const std::atomic<bool>& stop) {
    while (!stop && p.operations.size() < 3 * (kLargestWinning - 1)) {
        Operation op = nextOperation(p);
        const auto [path, body] = requestFor(p, op);
        Reply reply;
        do {
            reply = post(p.address, port, path, body, p.token);
            if (reply.kind == Reply::Kind::NotSent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (reply.kind == Reply::Kind::NotSent && !stop);
        if (reply.kind == Reply::Kind::NotSent) break;
        if (reply.kind == Reply::Kind::Answered) {
            const json record = recordOf(reply.body);
            op.outcome = textField(record, "status") == "True" ? Outcome::Done : Outcome::Refused;
            if (op.outcome == Outcome::Done) op.answeredBalance = unitsOf(textField(record, "coins"));
        }
        p.operations.push_back(op);
    }
}

// ---- the ledger afterwards ------------------------------------------------------------------

struct Row {
    std::string kind, tableId;
    std::int64_t delta = 0;
    std::int64_t balance = 0;  // the player's balance after this row
};

std::map<std::string, std::vector<Row>> ledgerRows(const fs::path& database) {
    std::map<std::string, std::vector<Row>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kill_server: cannot open %s\n", database.c_str());
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT user_id, kind, COALESCE(table_id, ''), delta FROM ledger ORDER BY id", -1, &query,
                       nullptr);
    std::map<std::string, std::int64_t> balances;
    while (query && sqlite3_step(query) == SQLITE_ROW) {
        const std::string user = std::to_string(sqlite3_column_int64(query, 0));
        Row row{reinterpret_cast<const char*>(sqlite3_column_text(query, 1)),
                reinterpret_cast<const char*>(sqlite3_column_text(query, 2)), sqlite3_column_int64(query, 3), 0};
        row.balance = balances[user] += row.delta;
        rows[user].push_back(row);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

struct Tally {
    long done = 0, refused = 0, unanswered = 0;
    long unansweredBooked = 0;
    long lost = 0, duplicated = 0, bookedThoughRefused = 0, unknown = 0, outOfOrder = 0, wrongBalance = 0;
    long rows = 0;
    bool clean() const {
        return lost == 0 && duplicated == 0 && bookedThoughRefused == 0 && unknown == 0 && outOfOrder == 0 &&
               wrongBalance == 0;
    }
};

// Matches one player's operations with his ledger rows, which come in the order he made
// them. Private fees and winnings are matched one to one; the table fees that fall between
// two matched rows must number at least the answered ones there and at most those plus the
// unanswered ones.
void reconcile(const Player& p, const std::vector<Row>& rows, Tally& t) {
    const auto& ops = p.operations;
    std::map<std::string, std::size_t> uniqueOps;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].outcome == Outcome::Done) ++t.done;
        if (ops[i].outcome == Outcome::Refused) ++t.refused;
        if (ops[i].outcome == Outcome::Unanswered) ++t.unanswered;
        if (ops[i].unique()) uniqueOps[ops[i].kind + ops[i].tableId + std::to_string(ops[i].delta)] = i;
    }
    std::vector<int> bookings(ops.size(), 0);
    auto closeWindow = [&](std::size_t after, std::size_t before, long feeRows) {
        long answered = 0, open = 0;
        for (std::size_t i = after; i < before && i < ops.size(); ++i) {
            if (ops[i].kind != "fee") continue;
            if (ops[i].outcome == Outcome::Done) ++answered;
            if (ops[i].outcome == Outcome::Unanswered) ++open;
        }
        t.lost += std::max(0L, answered - feeRows);
        t.duplicated += std::max(0L, feeRows - answered - open);
        t.unansweredBooked += std::min(open, std::max(0L, feeRows - answered));
    };
    std::size_t windowStart = 0;
    long feeRows = 0;
    for (const auto& row : rows) {
        // The operator's credit and anything else the server books on its own are not the player's.
        if (row.kind != "fee" && row.kind != "private_fee" && row.kind != "winning") continue;
        ++t.rows;
        if (row.kind == "fee") {
            if (row.delta != -kTableFee || row.tableId != kTable) ++t.unknown;
            ++feeRows;
            continue;
        }
        const auto found = uniqueOps.find(row.kind + row.tableId + std::to_string(row.delta));
        if (found == uniqueOps.end()) {
            ++t.unknown;
            continue;
        }
        const std::size_t i = found->second;
        if (++bookings[i] > 1) ++t.duplicated;
        if (ops[i].outcome == Outcome::Refused) ++t.bookedThoughRefused;
        if (ops[i].outcome == Outcome::Unanswered && bookings[i] == 1) ++t.unansweredBooked;
        if (ops[i].answeredBalance && *ops[i].answeredBalance != row.balance) ++t.wrongBalance;
        if (i < windowStart) {
            ++t.outOfOrder;
            continue;
        }
        closeWindow(windowStart, i, feeRows);
        windowStart = i + 1;
        feeRows = 0;
    }
    closeWindow(windowStart, ops.size(), feeRows);
    for (std::size_t i = 0; i < ops.size(); ++i)
        if (ops[i].unique() && ops[i].outcome == Outcome::Done && bookings[i] == 0) ++t.lost;
}

std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--server")
            o.server = value;
        else if (name == "--rounds")
            o.rounds = std::clamp(std::atoi(value.c_str()), 1, 1000);
        else if (name == "--clients")
            o.clients = std::clamp(std::atoi(value.c_str()), 1, 250);
        else if (name == "--seed")
            o.seed = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        else {
            std::fprintf(stderr, "kill_server: unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    if (o.server.empty() || !fs::exists(o.server)) {
        std::fprintf(stderr, "usage: kill_server --server PATH [--rounds N] [--clients N] [--seed N]\n");
        std::exit(2);
    }
    return o;
}

}  // namespace

// An exception (a full disk, say) ends the test with its message, which is what it should do.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
    const Options options = parseOptions(argc, argv);
    const fs::path work = fs::temp_directory_path() / ("kill-server-" + std::to_string(::getpid()));
    fs::create_directories(work / "data");
    ServerProcess server(options.server, work / "data", work / "server.log");
    if (!server.start(0)) {
        std::fprintf(stderr, "kill_server: the server did not start (log %s)\n", (work / "server.log").c_str());
        return 1;
    }
    const std::uint16_t port = server.port();
    std::printf("kill_server: %d rounds of kill -9 under %d players on 127.0.0.1:%u\n", options.rounds, options.clients,
                port);

    std::vector<Player> players(static_cast<std::size_t>(options.clients));
    for (int i = 0; i < options.clients; ++i) {
        auto& p = players[static_cast<std::size_t>(i)];
        p.index = i;
        p.address = "127.0.1." + std::to_string(1 + i);
        if (!signUpAndLogIn(p, port)) return 1;
        runCommand(options.server + " --data-dir " + (work / "data").string() + " credit " + p.username +
                   " 1000000 fault-test >/dev/null 2>&1");
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& p : players) threads.emplace_back([&p, port, &stop] { play(p, port, stop); });

    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> upMs(300, 1000), downMs(0, 100);
    for (int round = 1; round <= options.rounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(upMs(random)));
        server.kill(SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(downMs(random)));
        const auto restart = Clock::now();
        if (!server.start(port)) {
            std::fprintf(stderr, "kill_server: round %d: the server did not come back (log %s)\n", round,
                         (work / "server.log").c_str());
            stop = true;
            for (auto& thread : threads) thread.join();
            return 1;
        }
        const double back = std::chrono::duration<double>(Clock::now() - restart).count();
        std::printf("round %d: killed, back in %.2f s\n", round, back);
    }
    // A last stretch with the server up, so the players end on answered operations.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& thread : threads) thread.join();
    server.kill(SIGTERM);

    const auto rows = ledgerRows(work / "data" / server::Store::kFileName);
    Tally tally;
    for (const auto& p : players) {
        const auto found = rows.find(p.uid);
        reconcile(p, found == rows.end() ? std::vector<Row>{} : found->second, tally);
    }
    std::printf("operations: %ld answered done, %ld answered refused, %ld unanswered (%ld of them booked once)\n",
                tally.done, tally.refused, tally.unanswered, tally.unansweredBooked);
    std::printf("ledger: %ld rows of the players' fees and winnings\n", tally.rows);
    std::printf(
        "%ld lost, %ld duplicated, %ld booked though refused, %ld unknown rows, %ld out of order, "
        "%ld answered balances wrong\n",
        tally.lost, tally.duplicated, tally.bookedThoughRefused, tally.unknown, tally.outOfOrder, tally.wrongBalance);
    const std::string check =
        runCommand(options.server + " --data-dir " + (work / "data").string() + " check 2>&1; echo \"exit $?\"");
    std::istringstream lines(check);
    std::string line, last;
    bool checkClean = false;
    while (std::getline(lines, line)) {
        if (line == "exit 0") checkClean = true;
        if (line.rfind("exit ", 0) != 0) std::printf("server check: %s\n", line.c_str());
    }
    const bool clean = tally.clean() && checkClean && tally.done > 0;
    if (clean) {
        fs::remove_all(work);
    } else {
        std::printf("kill_server: FAULT; the data and the server's log are kept in %s\n", work.c_str());
    }
    return clean ? 0 : 1;
}
