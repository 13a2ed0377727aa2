// kill_server: pebblecourt-server is killed with SIGKILL again and again while many players
// pay fees and claim winnings, and restarted on the same port each time. The players play in
// pairs real short matches on the room service (a winning is paid only for a result it
// recorded): one makes a room, the other joins, the match starts, both pay their fees, one
// leaves and so loses, the other claims his winning. At the end every operation the server
// answered as done must be in the ledger exactly once, nothing it never answered may be
// booked twice, nothing it refused may be booked at all, and the ledger `check` must be
// clean. Prints the counts; exits 1 on any fault.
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

#include "apps/netsim/ServerProcess.hpp"
#include "platform/realtime/EnetConnection.hpp"
#include "platform/realtime/RoomWire.hpp"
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

// The room service as one player reaches it: an ENet connection, authenticated with the
// realtime token the game-backend service issued for his player, and what it heard.
struct RoomLink {
    platform::EnetConnection connection;
    bool connected = false, authenticated = false, lost = true;
    std::optional<platform::RoomJoined> joined;
    bool started = false, opponentLeft = false;

    platform::EnetConnection::Handlers handlers() {
        return {[this] { connected = true; },
                [this](const platform::ServerMessage& m) {
                    if (const auto* a = std::get_if<platform::Authenticated>(&m)) authenticated = a->ok;
                    if (const auto* j = std::get_if<platform::RoomJoined>(&m)) joined = *j;
                    if (std::holds_alternative<platform::PlayerLeft>(m)) opponentLeft = true;
                    if (const auto* e = std::get_if<platform::RealtimeEvent>(&m); e && e->code == 174) started = true;
                },
                [this] { lost = true; }};
    }
    // Moves traffic until `done`; false when the connection was lost or `ms` ran out.
    template <class Done>
    bool until(Done done, int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (lost || Clock::now() > end) return false;
            connection.service(handlers(), 2);
        }
        return true;
    }
    bool open(const std::string& host, std::uint16_t port, const std::string& playerId, const std::string& token) {
        close();
        if (!connection.open(host, port)) return false;
        lost = false;
        connection.setTimeout(5);
        if (!until([this] { return connected; }, 2000)) return false;
        send(platform::Authenticate{platform::RealtimeServiceKind::Rooms, playerId, token});
        return until([this] { return authenticated; }, 2000);
    }
    // Sent at once: ENet sends what is queued only when the connection is serviced.
    void send(const platform::ClientMessage& message) {
        connection.send(message);
        connection.service(handlers(), 0);
    }
    void close() {
        connection.close();
        connected = authenticated = false;
        lost = true;
    }
    void newMatch() {
        joined.reset();
        started = opponentLeft = false;
    }
};

struct Player {
    int index = 0;
    std::string address;  // the player's own loopback address
    std::string username, token, uid;
    std::string playerId, ticket;  // on the game-backend service, linked to the account
    std::unique_ptr<RoomLink> room = std::make_unique<RoomLink>();
    int winnings = 0;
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
    // The game's start-up: the game-backend player, linked to this account so its wins pay it.
    const auto player = post(
        p.address, port, "/gamebackend/login",
        formOf({{"title_id", "10001"}, {"custom_id", "fault-device-" + std::to_string(p.index)}, {"create", "true"}}),
        "");
    const json gameLogin = json::parse(player.body, nullptr, false);
    p.playerId = gameLogin.is_object() ? gameLogin.value("player_id", "") : "";
    p.ticket = gameLogin.is_object() ? gameLogin.value("session_ticket", "") : "";
    const auto link =
        post(p.address, port, "/gamebackend/link-account", formOf({{"account_token", p.token}}), p.ticket);
    if (p.playerId.empty() || link.body.find("\"True\"") == std::string::npos) {
        std::fprintf(stderr, "kill_server: game-backend login of %s failed: %s %s\n", p.username.c_str(),
                     player.body.c_str(), link.body.c_str());
        return false;
    }
    return true;
}

// Reaches the room service where the game-backend service says it is now.
bool reachRooms(Player& p, std::uint16_t port) {
    if (p.room->authenticated && !p.room->lost) return true;
    const auto answer = post(p.address, port, "/gamebackend/realtime-token",
                             formOf({{"application", "00000000-0000-0000-0000-000000000001"}}), p.ticket);
    const json token = json::parse(answer.body, nullptr, false);
    if (!token.is_object() || !token.contains("realtime_port")) return false;
    return p.room->open(token.value("realtime_host", "127.0.0.1"), token.value("realtime_port", std::uint16_t{0}),
                        p.playerId, token.value("token", ""));
}

Operation privateFee(const Player& p) {
    Operation op;
    op.kind = "private_fee";
    op.tableId = "fault-" + std::to_string(p.index) + "-" + std::to_string(p.operations.size());
    op.delta = -100;
    return op;
}

Operation tableFee() {
    Operation op;
    op.kind = "fee";
    op.tableId = kTable;
    op.delta = -kTableFee;
    return op;
}

Operation winning(const Player& p) {
    Operation op;
    op.kind = "winning";
    op.tableId = kTable;
    op.delta = 1 + p.winnings;  // unique below the table's winning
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

// A request that never reached the server is sent again; one that reached it and got no
// answer is never repeated, since it may have been booked. False when told to stop first.
bool perform(Player& p, Operation op, std::uint16_t port, const std::atomic<bool>& stop) {
    const auto [path, body] = requestFor(p, op);
    Reply reply;
    do {
        reply = post(p.address, port, path, body, p.token);
        if (reply.kind == Reply::Kind::NotSent) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (reply.kind == Reply::Kind::NotSent && !stop);
    if (reply.kind == Reply::Kind::NotSent) return false;
    if (reply.kind == Reply::Kind::Answered) {
        const json record = recordOf(reply.body);
        op.outcome = textField(record, "status") == "True" ? Outcome::Done : Outcome::Refused;
        if (op.outcome == Outcome::Done) op.answeredBalance = unitsOf(textField(record, "coins"));
    }
    if (op.kind == "winning") ++p.winnings;
    p.operations.push_back(op);
    return true;
}

struct MatchTally {
    std::atomic<long> started{0}, decided{0};
};

// One short match of the pair, the host winning when the guest leaves. A kill at any step
// abandons it: the fees paid stay paid, and a winning without its result is refused.
bool playMatch(Player& host, Player& guest, int n, std::uint16_t port, const std::atomic<bool>& stop,
               MatchTally& matches) {
    for (Player* p : {&host, &guest})
        if (!reachRooms(*p, port)) return false;
    host.room->newMatch();
    guest.room->newMatch();
    const std::string name = "fault-" + std::to_string(host.index) + "-" + std::to_string(n);
    platform::RoomOptions options;
    options.maxPlayers = 2;
    options.properties = {{"m", "QuickTwoPlayer18"}, {"fp", "0"}};
    host.room->send(platform::CreateRoom{name, options});
    if (!host.room->until([&] { return host.room->joined.has_value(); }, 2000) || !host.room->joined->answer.joined)
        return false;
    guest.room->send(platform::JoinRoom{name});
    if (!guest.room->until([&] { return guest.room->joined.has_value(); }, 2000) || !guest.room->joined->answer.joined)
        return false;
    host.room->send(platform::RaiseEvent{174, std::monostate{}});
    if (!guest.room->until([&] { return guest.room->started; }, 2000)) return false;
    ++matches.started;
    for (Player* p : {&host, &guest})
        if (!perform(*p, privateFee(*p), port, stop) || !perform(*p, tableFee(), port, stop)) return false;
    guest.room->send(platform::LeaveRoom{});
    // Heard once the room decided the match and handed its result to the store.
    if (!host.room->until([&] { return host.room->opponentLeft; }, 2000)) return false;
    ++matches.decided;
    const bool claimed = perform(host, winning(host), port, stop);
    host.room->send(platform::LeaveRoom{});
    return claimed;
}

// Plays match after match until told to stop, the two taking turns to win.
void playPair(Player& a, Player& b, std::uint16_t port, const std::atomic<bool>& stop, MatchTally& matches) {
    for (int n = 0; !stop && a.winnings + b.winnings < 2 * (kLargestWinning - 1); ++n) {
        Player& host = n % 2 == 0 ? a : b;
        Player& guest = n % 2 == 0 ? b : a;
        if (playMatch(host, guest, n, port, stop, matches)) continue;
        // The server went away meanwhile: connect afresh for the next match.
        a.room->close();
        b.room->close();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    a.room->close();
    b.room->close();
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
            o.clients = std::clamp(std::atoi(value.c_str()) + 1, 2, 250) / 2 * 2;  // in pairs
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
    // The room service takes a free UDP port at each start; the players ask where it is.
    const std::vector<std::string> realtime{"--realtime-port", "0", "--realtime-shards", "1"};
    apps::ServerProcess server(options.server, work / "data", work / "server.log");
    if (!server.start(0, realtime)) {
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
    MatchTally matches;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i + 1 < players.size(); i += 2)
        threads.emplace_back([&, i] { playPair(players[i], players[i + 1], port, stop, matches); });

    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> upMs(300, 1000), downMs(0, 100);
    for (int round = 1; round <= options.rounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(upMs(random)));
        server.kill(SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(downMs(random)));
        const auto restart = Clock::now();
        if (!server.start(port, realtime)) {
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
    long winningsPaid = 0, winningsRefused = 0;
    for (const auto& p : players)
        for (const auto& op : p.operations) {
            if (op.kind != "winning") continue;
            winningsPaid += op.outcome == Outcome::Done ? 1 : 0;
            winningsRefused += op.outcome == Outcome::Refused ? 1 : 0;
        }
    std::printf("matches: %ld started on the room service, %ld decided; winnings: %ld paid, %ld refused\n",
                matches.started.load(), matches.decided.load(), winningsPaid, winningsRefused);
    if (winningsPaid == 0) std::printf("kill_server: no winning was paid, so winnings went untested\n");
    const bool clean = tally.clean() && checkClean && tally.done > 0 && winningsPaid > 0;
    if (clean) {
        fs::remove_all(work);
    } else {
        std::printf("kill_server: FAULT; the data and the server's log are kept in %s\n", work.c_str());
    }
    return clean ? 0 : 1;
}
