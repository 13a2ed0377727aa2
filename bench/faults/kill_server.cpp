// kill_server: pebblecourt-server is killed with SIGKILL (every third round stopped with
// SIGTERM instead) again and again while many players pay entry fees and win matches, and
// restarted on the same port each time. The players play in pairs real short matches on the
// room service, the match's authority: one makes a table room, the other joins, the room starts the match, both pay
// their fee (each under a key of its own), send their dice seeds and the first seat asks for its roll; once the room
// rolls (the match began) the other leaves, the room records the result and the server pays the winner, who then asks
// what he was paid. Every fifth match the second walks out before the begin instead, and the room calls it off. A fee
// whose answer a kill cut off is sent again with the same key after the restart. At the end, from the database: every
// fee answered booked is in the ledger exactly once, none unanswered more than once, none refused at all; every winning
// settles the fee of its match's recorded winner, once per match, and every recorded win whose fee was booked is paid;
// a claim answered paid names a paid match; a refund returns a fee of a match called off (all of them) or of a match
// the server ended (a kill's at the next start, a stop's as it stops) to a seat that did not win; no fee of a match is
// left without a result or a refund; and the ledger `check` is clean. Beside them a few players deposit, transfer and
// withdraw through the wallet's pages and endpoints, held to what they were answered too. Prints the counts; exits 1 on
// any fault, or when no winning, deposit or transfer was answered done at all.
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
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/netsim/ServerProcess.hpp"
#include "match/rules/MatchEvents.hpp"
#include "platform/realtime/EnetConnection.hpp"
#include "platform/realtime/RoomWire.hpp"
#include "server/store/Store.hpp"

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace events = match::rules;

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
Reply exchange(const std::string& method, const std::string& from, std::uint16_t port, const std::string& path,
               const std::string& body, const std::string& token) {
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
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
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

Reply post(const std::string& from, std::uint16_t port, const std::string& path, const std::string& body,
           const std::string& token) {
    return exchange("POST", from, port, path, body, token);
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

// The first two-player table: a fee of 10 coins and a winning of 18.
constexpr const char* kTable = "1";
constexpr const char* kTableFeeText = "10";
constexpr std::int64_t kTableFee = 1000;
constexpr std::int64_t kTableWinning = 1800;
constexpr std::string_view kCalledOffReason = "match called off";
constexpr std::string_view kServerEndReason = "match ended by the server";
// Every this many rounds the server is stopped (SIGTERM) rather than killed.
constexpr int kStopEvery = 3;
// A fee whose answer was lost is sent at most this often in all; a winner asks this often.
constexpr int kFeeSends = 4;
constexpr int kClaimAsks = 5;
// Every this many matches of a pair, the guest walks out before the begin.
constexpr int kWalkOutEvery = 5;
constexpr int kMaxMatchesPerPair = 10000;
// How long a request waits for a server that is down (a restart takes well under this).
constexpr auto kServerDownWait = std::chrono::seconds(15);
constexpr int kRoomWaitMs = 2000;

// What every player thread shares with the one that kills the server.
struct Run {
    std::uint16_t port = 0;
    std::atomic<bool> stop{false};           // no new match: what is owed is still sent
    std::atomic<bool> abandoned{false};      // the server did not come back: nothing more is sent
    std::atomic<int> kills{0}, restarts{0};  // a kill is counted before it, a restart once it is up
    std::atomic<long> started{0}, begun{0}, decided{0}, calledOff{0}, roomRefusals{0};
};

enum class Outcome { Done, Refused, Unanswered };

// One entry fee as its payer saw it, known in the ledger by its key.
struct Fee {
    std::string key;
    std::string matchId;  // as the room named it at the start
    Outcome outcome = Outcome::Unanswered;
    int sends = 0;  // that reached the server
    std::optional<std::int64_t> answeredBalance;
};

// One life of the server: from a restart it finished to the next kill.
struct ServerLife {
    int kills = 0;
    bool known = false;  // false: read while a kill and its restart were under way
    static ServerLife now(const Run& run) {
        const int counted = run.kills;
        return {counted, counted == run.restarts};
    }
    bool stillUp(const Run& run) const { return known && run.kills == kills; }
};

// What the winner was told he was paid for a match.
struct Claim {
    std::string matchId;
    Outcome outcome = Outcome::Unanswered;
    std::optional<std::int64_t> amount;
    bool serverStayedUp = false;  // no kill between the match's start and the answer
};

// The room's dice commitment at a match's start: "commitment;match id".
std::string matchIdOf(const std::string& commitment) {
    const auto separator = commitment.find(';');
    return separator == std::string::npos ? std::string{} : commitment.substr(separator + 1);
}

// The room service as one player reaches it: an ENet connection, authenticated with the
// realtime token the game-backend service issued for his player, and what it heard.
struct RoomLink {
    platform::EnetConnection connection;
    bool connected = false, authenticated = false, lost = true;
    std::optional<platform::RoomJoined> joined;
    std::string matchId;  // from the room's dice commitment, sent before the start
    bool started = false, begun = false, over = false, calledOff = false;
    std::optional<std::string> refusal;  // of an event this player raised

    platform::EnetConnection::Handlers handlers() {
        return {[this] { connected = true; }, [this](const platform::ServerMessage& m) { hear(m); },
                [this] { lost = true; }};
    }
    void hear(const platform::ServerMessage& message) {
        if (const auto* a = std::get_if<platform::Authenticated>(&message)) authenticated = a->ok;
        if (const auto* j = std::get_if<platform::RoomJoined>(&message)) joined = *j;
        if (const auto* r = std::get_if<platform::EventRefusal>(&message)) refusal = r->reason;
        if (const auto* e = std::get_if<platform::RealtimeEvent>(&message)) hearEvent(*e);
    }
    void hearEvent(const platform::RealtimeEvent& event) {
        switch (event.code) {
            case events::DiceCommitted:
                if (const auto* text = std::get_if<std::string>(&event.content)) matchId = matchIdOf(*text);
                break;
            case events::StartTableMatch: started = true; break;
            case events::DiceRolled: begun = true; break;
            case events::DiceRevealed: over = true; break;
            case events::MatchCancelled: calledOff = true; break;
            default: break;
        }
    }
    // Moves traffic until `done`; false when the connection was lost, the room refused an
    // event of this player or `ms` ran out.
    template <class Done>
    bool until(Done done, int ms = kRoomWaitMs) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (lost || refusal || Clock::now() > end) return false;
            connection.service(handlers(), 2);
        }
        return true;
    }
    bool open(const std::string& host, std::uint16_t port, const std::string& playerId, const std::string& token) {
        close();
        if (!connection.open(host, port)) return false;
        lost = false;
        connection.setTimeout(5);
        if (!until([this] { return connected; })) return false;
        send(platform::Authenticate{platform::RealtimeServiceKind::Rooms, playerId, token});
        return until([this] { return authenticated; });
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
        matchId.clear();
        started = begun = over = calledOff = false;
        refusal.reset();
    }
};

struct Player {
    int index = 0;
    std::string address;  // the player's own loopback address
    std::string username, token, uid;
    std::string playerId, ticket;  // on the game-backend service, linked to the account
    std::unique_ptr<RoomLink> room = std::make_unique<RoomLink>();
    std::vector<Fee> fees;
    std::vector<Claim> claims;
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
    // The game's start-up: the game-backend player, linked to this account so its fees and wins are his.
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

// A request that never reached the server is sent again once it is back; one that reached it
// is the caller's to repeat or not. NotSent only when the server stayed away.
Reply postUntilSent(const Player& p, const Run& run, const std::string& path, const std::string& body) {
    const auto giveUp = Clock::now() + kServerDownWait;
    for (;;) {
        auto reply = post(p.address, run.port, path, body, p.token);
        if (reply.kind != Reply::Kind::NotSent || run.abandoned || Clock::now() > giveUp) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Sends the fee (again: the same key, so the server books it at most once); false while its
// answer is still missing.
bool sendFee(const Player& p, Fee& fee, const Run& run) {
    const auto reply = postUntilSent(
        p, run, "/public/api/deduction",
        formOf({{"user_id", p.uid}, {"amount", kTableFeeText}, {"table_id", kTable}, {"idempotency_key", fee.key}}));
    if (reply.kind == Reply::Kind::NotSent) return false;
    ++fee.sends;
    if (reply.kind == Reply::Kind::NoAnswer) return false;
    const json record = recordOf(reply.body);
    fee.outcome = textField(record, "status") == "True" ? Outcome::Done : Outcome::Refused;
    if (fee.outcome == Outcome::Done) fee.answeredBalance = unitsOf(textField(record, "coins"));
    return true;
}

// The player's fee for the match he sits in, under a key of its own; true when booked.
bool payFee(Player& p, const std::string& matchId, const Run& run) {
    Fee& fee = p.fees.emplace_back();
    fee.key = "kill-" + std::to_string(p.index) + "-" + std::to_string(p.fees.size() - 1);
    fee.matchId = matchId;
    return sendFee(p, fee, run) && fee.outcome == Outcome::Done;
}

// Once the server is back, a fee whose answer a kill cut off is asked again with its key:
// it was booked before the kill or it never will be.
void resendLostFees(Player& p, const Run& run) {
    for (auto& fee : p.fees)
        if (fee.outcome == Outcome::Unanswered && fee.sends < kFeeSends) sendFee(p, fee, run);
}

// The room handed the result to the store before it told the winner, so the first answer
// should be the payment; a few more asks cover a store that is slow to write it.
void claimWinning(Player& winner, const std::string& matchId, ServerLife life, const Run& run) {
    Claim claim;
    claim.matchId = matchId;
    for (int ask = 0; ask < kClaimAsks && claim.outcome != Outcome::Done; ++ask) {
        if (ask > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto reply =
            postUntilSent(winner, run, "/public/api/winning", formOf({{"user_id", winner.uid}, {"match_id", matchId}}));
        if (reply.kind != Reply::Kind::Answered) continue;
        const json record = recordOf(reply.body);
        claim.outcome = textField(record, "status") == "True" ? Outcome::Done : Outcome::Refused;
        claim.amount = unitsOf(textField(record, "amount"));
        claim.serverStayedUp = life.stillUp(run);
    }
    winner.claims.push_back(claim);
}

std::string diceSeedOf(const Player& p, int match) {
    char text[17];
    const auto mixed =
        (static_cast<std::uint64_t>(p.index) + 1) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(match);
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mixed));
    return text;
}

bool bothHeard(Player& a, Player& b, bool RoomLink::*flag) {
    return a.room->until([&] { return a.room.get()->*flag; }) && b.room->until([&] { return b.room.get()->*flag; });
}

void countRefusals(const Player& a, const Player& b, Run& run) {
    for (const Player* p : {&a, &b})
        if (p->room->refusal) {
            ++run.roomRefusals;
            std::fprintf(stderr, "kill_server: the room refused an event of %s: %s\n", p->username.c_str(),
                         p->room->refusal->c_str());
        }
}

// Host makes a table room and guest joins; the room starts the match and names it.
bool startMatch(Player& host, Player& guest, int n, Run& run) {
    for (Player* p : {&host, &guest}) {
        if (!reachRooms(*p, run.port)) return false;
        p->room->newMatch();
    }
    const std::string name = "fault-" + std::to_string(host.index) + "-" + std::to_string(n);
    platform::RoomOptions options;
    options.maxPlayers = 2;
    options.properties = {{"m", "QuickTwoPlayer18"}, {"t", kTable}, {"fp", "0"}};
    host.room->send(platform::CreateRoom{name, options});
    if (!host.room->until([&] { return host.room->joined.has_value(); }) || !host.room->joined->answer.joined)
        return false;
    guest.room->send(platform::JoinRoom{name});
    if (!guest.room->until([&] { return guest.room->joined.has_value(); }) || !guest.room->joined->answer.joined)
        return false;
    host.room->send(platform::RaiseEventToAll{events::StartTableMatch, std::monostate{}});
    if (!bothHeard(host, guest, &RoomLink::started)) return false;
    ++run.started;
    return true;
}

// Seeds from both and the first seat's roll request, which the room answers once every fee
// and seed is in: its roll is the match's begin.
bool beginMatch(Player& host, Player& guest, int n) {
    for (Player* p : {&host, &guest}) p->room->send(platform::RaiseEvent{events::DiceSeed, diceSeedOf(*p, n)});
    // "fp" 0: the first seat is the lower player id in byte order.
    Player& first = host.playerId < guest.playerId ? host : guest;
    first.room->send(platform::RaiseEvent{events::DiceRolled, std::string("0;0")});
    return bothHeard(host, guest, &RoomLink::begun);
}

// One short match of the pair: the host wins when the guest leaves after the begin, or the
// match is called off when the guest walks out before it. A kill at any step breaks it off.
bool playMatch(Player& host, Player& guest, int n, Run& run) {
    const auto life = ServerLife::now(run);
    if (!startMatch(host, guest, n, run)) return false;
    if (!payFee(host, host.room->matchId, run) || !payFee(guest, guest.room->matchId, run)) return false;
    const bool walkOut = n % kWalkOutEvery == kWalkOutEvery - 1;
    if (walkOut) {
        guest.room->send(platform::LeaveRoom{});
        if (!host.room->until([&] { return host.room->calledOff; })) return false;
        ++run.calledOff;
        host.room->send(platform::LeaveRoom{});
        return true;
    }
    if (!beginMatch(host, guest, n)) return false;
    ++run.begun;
    guest.room->send(platform::LeaveRoom{});
    // The dice revealed: the room decided the match and handed its result to the store.
    if (!host.room->until([&] { return host.room->over; })) return false;
    ++run.decided;
    claimWinning(host, host.room->matchId, life, run);
    host.room->send(platform::LeaveRoom{});
    return true;
}

// Plays match after match until told to stop, the two taking turns to host (and win); then
// asks again for every fee whose answer is still missing.
void playPair(Player& a, Player& b, Run& run) {
    for (int n = 0; !run.stop && !run.abandoned && n < kMaxMatchesPerPair; ++n) {
        resendLostFees(a, run);
        resendLostFees(b, run);
        Player& host = n % 2 == 0 ? a : b;
        Player& guest = n % 2 == 0 ? b : a;
        if (playMatch(host, guest, n, run)) continue;
        countRefusals(a, b, run);
        // The server went away meanwhile (or the match stalled): connect afresh for the next.
        a.room->close();
        b.room->close();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    a.room->close();
    b.room->close();
    for (int pass = 0; pass < kFeeSends && !run.abandoned; ++pass) {
        resendLostFees(a, run);
        resendLostFees(b, run);
    }
}

// ---- the database afterwards ----------------------------------------------------------------

struct LedgerRow {
    std::int64_t id = 0, user = 0, delta = 0, settles = 0;
    std::int64_t balance = 0;  // the account's coins after this row
    std::string kind, tableId, matchId, playerId, key, reason;
    bool isFee() const { return kind == "fee" || kind == "private_fee"; }
};

struct RecordedMatch {
    bool over = false, cancelled = false;
    std::set<std::string> people;
    std::string winner;  // placed first in its recorded result; "" when none is
    std::vector<const LedgerRow*> fees;
};

struct Records {
    std::map<std::int64_t, LedgerRow> ledger;  // by id: the order of booking
    std::map<std::string, RecordedMatch> matches;
    const LedgerRow* row(std::int64_t id) const {
        const auto found = ledger.find(id);
        return found == ledger.end() ? nullptr : &found->second;
    }
    const RecordedMatch* match(const std::string& id) const {
        const auto found = matches.find(id);
        return found == matches.end() ? nullptr : &found->second;
    }
};

std::string textAt(sqlite3_stmt* row, int column) {
    const auto* text = sqlite3_column_text(row, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~ReadOnlyDatabase() { sqlite3_close(db_); }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
    bool isOpen() const { return db_ != nullptr; }
    // False when the query could not be run to its end.
    template <class Each>
    bool each(const char* sql, Each each) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &query, nullptr) != SQLITE_OK) return false;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(query)) == SQLITE_ROW) each(query);
        sqlite3_finalize(query);
        return step == SQLITE_DONE;
    }

private:
    sqlite3* db_ = nullptr;
};

bool readLedger(ReadOnlyDatabase& db, Records& records) {
    std::map<std::int64_t, std::int64_t> balances;
    return db.each(
        "SELECT id, user_id, kind, COALESCE(table_id, ''), delta, COALESCE(settles, 0), COALESCE(match_id, ''), "
        "COALESCE(player_id, ''), COALESCE(idempotency_key, ''), COALESCE(reason, '') FROM ledger "
        "WHERE wallet = 'coins' ORDER BY id",
        [&](sqlite3_stmt* q) {
            LedgerRow row{sqlite3_column_int64(q, 0),
                          sqlite3_column_int64(q, 1),
                          sqlite3_column_int64(q, 4),
                          sqlite3_column_int64(q, 5),
                          0,
                          textAt(q, 2),
                          textAt(q, 3),
                          textAt(q, 6),
                          textAt(q, 7),
                          textAt(q, 8),
                          textAt(q, 9)};
            row.balance = balances[row.user] += row.delta;
            records.ledger.emplace(row.id, std::move(row));
        });
}

bool readMatches(ReadOnlyDatabase& db, Records& records) {
    const bool read = db.each("SELECT match_id, over, cancelled FROM matches", [&](sqlite3_stmt* q) {
        auto& match = records.matches[textAt(q, 0)];
        match.over = sqlite3_column_int(q, 1) != 0;
        match.cancelled = sqlite3_column_int(q, 2) != 0;
    }) && db.each("SELECT match_id, player_id FROM match_people", [&](sqlite3_stmt* q) {
        records.matches[textAt(q, 0)].people.insert(textAt(q, 1));
    }) && db.each("SELECT match_id, player_id FROM match_results WHERE placing = 1", [&](sqlite3_stmt* q) {
        records.matches[textAt(q, 0)].winner = textAt(q, 1);
    });
    for (const auto& [id, row] : records.ledger)
        if (row.isFee() && !row.matchId.empty()) records.matches[row.matchId].fees.push_back(&row);
    return read;
}

std::optional<Records> readRecords(const fs::path& database) {
    ReadOnlyDatabase db(database);
    Records records;
    if (!db.isOpen() || !readLedger(db, records) || !readMatches(db, records)) {
        std::fprintf(stderr, "kill_server: cannot read %s\n", database.c_str());
        return std::nullopt;
    }
    return records;
}

struct Audit {
    // What happened.
    long feesSent = 0, feesBooked = 0, feesRefused = 0, feesUnanswered = 0, unansweredBooked = 0;
    long resent = 0, resentBookedOnce = 0;
    long matchesRecorded = 0, resultsWithWinner = 0, matchesPaid = 0, recordedCalledOff = 0, leftOpen = 0;
    long endedByServer = 0, feesReturnedByServer = 0;
    long claimsPaid = 0, claimsRefused = 0;
    // What must never happen.
    long lost = 0, duplicated = 0, bookedThoughRefused = 0, misbooked = 0, unknownFees = 0, wrongBalance = 0;
    long feesOutsideTheirMatch = 0, wrongWinnings = 0, paidTwice = 0, winsUnpaid = 0;
    long wrongClaims = 0, claimsMissed = 0, wrongRefunds = 0, feesKeptThoughCalledOff = 0;
    long feesWithoutOutcome = 0;  // neither settled nor lost to a recorded winner

    bool clean() const {
        return lost + duplicated + bookedThoughRefused + misbooked + unknownFees + wrongBalance +
                   feesOutsideTheirMatch + wrongWinnings + paidTwice + winsUnpaid + wrongClaims + claimsMissed +
                   wrongRefunds + feesKeptThoughCalledOff + feesWithoutOutcome ==
               0;
    }
};

// The row booked under the fee's key must be the fee as sent, for the match the payer heard
// start, at the balance he was answered.
void checkBooking(const Player& p, const Fee& fee, const LedgerRow& row, Audit& audit) {
    if (row.kind != "fee" || row.delta != -kTableFee || row.tableId != kTable || row.matchId != fee.matchId ||
        row.playerId != p.playerId)
        ++audit.misbooked;
    if (fee.answeredBalance && *fee.answeredBalance != row.balance) ++audit.wrongBalance;
}

void auditFee(const Player& p, const Fee& fee, const std::vector<const LedgerRow*>& booked, Audit& audit) {
    ++audit.feesSent;
    switch (fee.outcome) {
        case Outcome::Done:
            ++audit.feesBooked;
            if (booked.empty()) ++audit.lost;
            break;
        case Outcome::Refused:
            ++audit.feesRefused;
            audit.bookedThoughRefused += static_cast<long>(booked.size());
            break;
        case Outcome::Unanswered:
            ++audit.feesUnanswered;
            audit.unansweredBooked += booked.empty() ? 0 : 1;
            break;
    }
    if (booked.size() > 1) audit.duplicated += static_cast<long>(booked.size()) - 1;
    if (booked.size() == 1) checkBooking(p, fee, *booked.front(), audit);
    if (fee.sends > 1) {
        ++audit.resent;
        audit.resentBookedOnce += booked.size() == 1 ? 1 : 0;
    }
}

// Each fee the player sent, by its key, against his account's fee rows.
void auditFees(const Player& p, const Records& records, Audit& audit) {
    std::map<std::string, std::vector<const LedgerRow*>> byKey;
    for (const auto& [id, row] : records.ledger)
        if (row.isFee() && std::to_string(row.user) == p.uid) byKey[row.key].push_back(&row);
    for (const auto& fee : p.fees) {
        auditFee(p, fee, byKey[fee.key], audit);
        byKey.erase(fee.key);
    }
    for (const auto& [key, rows] : byKey) audit.unknownFees += static_cast<long>(rows.size());
}

// A fee is taken only for a recorded match its player sits in.
void auditFeeMatches(const Records& records, Audit& audit) {
    for (const auto& [id, row] : records.ledger) {
        if (!row.isFee()) continue;
        const RecordedMatch* match = records.match(row.matchId);
        if (!match || !match->people.contains(row.playerId)) ++audit.feesOutsideTheirMatch;
    }
}

bool isRightWinning(const LedgerRow& winning, const LedgerRow* fee, const RecordedMatch* match) {
    return fee && match && fee->kind == "fee" && !match->cancelled && match->winner == fee->playerId &&
           winning.user == fee->user && winning.delta == kTableWinning;
}

// Every winning settles the fee of its match's recorded winner, one per match; every recorded
// win whose fee was booked is paid. Answers each paid match's winning.
std::map<std::string, const LedgerRow*> auditWinnings(const Records& records, Audit& audit) {
    std::map<std::string, const LedgerRow*> paid;
    for (const auto& [id, row] : records.ledger) {
        if (row.kind != "winning") continue;
        const LedgerRow* fee = records.row(row.settles);
        if (!isRightWinning(row, fee, fee ? records.match(fee->matchId) : nullptr)) {
            ++audit.wrongWinnings;
            continue;
        }
        if (!paid.emplace(fee->matchId, &row).second) ++audit.paidTwice;
    }
    for (const auto& [matchId, match] : records.matches) {
        ++audit.matchesRecorded;
        audit.leftOpen += match.over ? 0 : 1;
        audit.recordedCalledOff += match.cancelled ? 1 : 0;
        if (match.winner.empty() || match.cancelled) continue;
        ++audit.resultsWithWinner;
        const bool winnerPaidFee = std::any_of(match.fees.begin(), match.fees.end(),
                                               [&](const LedgerRow* fee) { return fee->playerId == match.winner; });
        if (winnerPaidFee && !paid.contains(matchId)) ++audit.winsUnpaid;
    }
    audit.matchesPaid = static_cast<long>(paid.size());
    return paid;
}

// A claim answered paid names a match paid to this account, for the table's winning; one
// refused while the server stayed up since the match started missed a recorded win.
void auditClaims(const Player& p, const std::map<std::string, const LedgerRow*>& paid, Audit& audit) {
    for (const auto& claim : p.claims) {
        if (claim.outcome == Outcome::Refused) {
            ++audit.claimsRefused;
            if (claim.serverStayedUp) {
                ++audit.claimsMissed;
                std::fprintf(stderr, "kill_server: %s was told of no win in %s though the server stayed up\n",
                             p.username.c_str(), claim.matchId.c_str());
            }
        }
        if (claim.outcome != Outcome::Done) continue;
        ++audit.claimsPaid;
        const auto found = paid.find(claim.matchId);
        if (found == paid.end() || std::to_string(found->second->user) != p.uid || claim.amount != kTableWinning)
            ++audit.wrongClaims;
    }
}

// A match called off returns every fee; one the server ended (killed under it, or stopping)
// returns the fee of each seat that had not won.
bool isRightRefund(const LedgerRow& refund, const LedgerRow* fee, const RecordedMatch* match) {
    if (!fee || !match || !fee->isFee() || refund.user != fee->user || refund.delta != -fee->delta) return false;
    if (match->cancelled) return refund.reason == kCalledOffReason;
    return match->over && refund.reason == kServerEndReason && match->winner != fee->playerId;
}

// Nothing in this run is drawn on the board: every refund is the fee of a match called off or
// ended by the server, and every fee of a match called off comes back. A fee neither settled
// nor lost to the match's recorded winner is left without an outcome.
void auditRefunds(const Records& records, Audit& audit) {
    std::set<std::int64_t> refunded, settled;
    std::set<std::string> endedByServer;
    for (const auto& [id, row] : records.ledger) {
        if (row.settles != 0) settled.insert(row.settles);
        if (row.kind != "refund") continue;
        const LedgerRow* fee = records.row(row.settles);
        if (!isRightRefund(row, fee, fee ? records.match(fee->matchId) : nullptr)) {
            ++audit.wrongRefunds;
            continue;
        }
        refunded.insert(fee->id);
        if (row.reason == kServerEndReason) {
            ++audit.feesReturnedByServer;
            endedByServer.insert(fee->matchId);
        }
    }
    audit.endedByServer = static_cast<long>(endedByServer.size());
    for (const auto& [matchId, match] : records.matches)
        for (const LedgerRow* fee : match.fees) {
            if (match.cancelled) audit.feesKeptThoughCalledOff += refunded.contains(fee->id) ? 0 : 1;
            const bool lostToWinner = !match.winner.empty() && match.winner != fee->playerId;
            if (!settled.contains(fee->id) && !lostToWinner) ++audit.feesWithoutOutcome;
        }
}

Audit audit(const std::vector<Player>& players, const Records& records) {
    Audit a;
    auditFeeMatches(records, a);
    const auto paid = auditWinnings(records, a);
    auditRefunds(records, a);
    for (const auto& p : players) {
        auditFees(p, records, a);
        auditClaims(p, paid, a);
    }
    return a;
}

void printAudit(const Audit& a, const Run& run) {
    std::printf(
        "fees: %ld sent, %ld answered booked, %ld refused, %ld unanswered (%ld of them booked once); "
        "%ld resent with their key, %ld of them booked once\n",
        a.feesSent, a.feesBooked, a.feesRefused, a.feesUnanswered, a.unansweredBooked, a.resent, a.resentBookedOnce);
    std::printf(
        "matches: %ld started, %ld begun, %ld decided, %ld called off on the room service; recorded: %ld started, "
        "%ld with a winner, %ld paid, %ld called off, %ld ended by the server (%ld fees returned), %ld left open\n",
        run.started.load(), run.begun.load(), run.decided.load(), run.calledOff.load(), a.matchesRecorded,
        a.resultsWithWinner, a.matchesPaid, a.recordedCalledOff, a.endedByServer, a.feesReturnedByServer, a.leftOpen);
    std::printf("claims: %ld answered paid, %ld answered unpaid; %ld events refused by the room\n", a.claimsPaid,
                a.claimsRefused, run.roomRefusals.load());
    std::printf(
        "%ld fees lost, %ld booked twice, %ld booked though refused, %ld booked wrong, %ld unknown, %ld answered "
        "balances wrong, %ld outside their match; %ld wrong winnings, %ld matches paid twice, %ld wins unpaid, "
        "%ld claims wrong, %ld wins missed by their claims, %ld wrong refunds, %ld fees kept though called off, "
        "%ld fees left without a result or a refund\n",
        a.lost, a.duplicated, a.bookedThoughRefused, a.misbooked, a.unknownFees, a.wrongBalance,
        a.feesOutsideTheirMatch, a.wrongWinnings, a.paidTwice, a.winsUnpaid, a.wrongClaims, a.claimsMissed,
        a.wrongRefunds, a.feesKeptThoughCalledOff, a.feesWithoutOutcome);
}

// ---- the wallet's stream ----------------------------------------------------------------------

// Beside the matches, players who deposit through the sandbox's pages, give each other coins
// and withdraw winnings with the code from the outbox, while the server is killed under them.
// What each was told is held against the database afterwards: every deposit answered paid is
// one paid session credited by one ledger row (and no session is credited twice), every
// transfer answered done is a sent row with its received row, every withdrawal answered
// booked reserves its amount; an unanswered one is booked at most once.
constexpr const char* kDepositText = "10";
constexpr std::int64_t kDeposit = 1000;
constexpr const char* kWithdrawalText = "100";

struct WalletStream {
    std::set<std::string> paid, unanswered;  // payment sessions, by what the Pay was answered
    long transfersDone = 0, transfersUnanswered = 0;
    long withdrawalsDone = 0, withdrawalsUnanswered = 0;
    bool withdrawn = false;
};

Reply walletGet(const Player& p, const Run& run, const std::string& target) {
    const auto giveUp = Clock::now() + kServerDownWait;
    for (;;) {
        auto reply = exchange("GET", p.address, run.port, target, "", p.token);
        if (reply.kind != Reply::Kind::NotSent || run.abandoned || Clock::now() > giveUp) return reply;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string sessionOf(const std::string& page) {
    const std::string marker = "name=\"session\" value=\"";
    const auto at = page.find(marker);
    if (at == std::string::npos) return {};
    const auto start = at + marker.size();
    return page.substr(start, page.find('"', start) - start);
}

// The newest code the outbox holds for the player, as the operator's sender would read it.
std::string codeFor(const Player& p, const fs::path& database) {
    ReadOnlyDatabase db(database);
    std::string code;
    const std::string sql = "SELECT text FROM outbox WHERE user_id = " + std::to_string(std::atoll(p.uid.c_str())) +
                            " AND expires IS NOT NULL ORDER BY id";
    db.each(sql.c_str(), [&](sqlite3_stmt* q) {
        const auto text = textAt(q, 0);
        const auto at = text.find("code is ");
        if (at != std::string::npos) code = text.substr(at + 8, 6);
    });
    return code;
}

void deposit(Player& p, WalletStream& w, const Run& run) {
    const auto page = walletGet(p, run, std::string("/cashfree/pay.php?amount=") + kDepositText);
    const auto session = page.kind == Reply::Kind::Answered ? sessionOf(page.body) : std::string();
    if (session.empty()) return;
    const auto paid = postUntilSent(p, run, "/cashfree/success_payment.php", formOf({{"session", session}}));
    if (paid.kind == Reply::Kind::NoAnswer) w.unanswered.insert(session);
    if (paid.kind == Reply::Kind::Answered && paid.body.find("Payment received") != std::string::npos)
        w.paid.insert(session);
}

void transferTo(Player& p, const Player& to, WalletStream& w, const Run& run) {
    const auto sent = postUntilSent(p, run, "/public/api/amount-transfer",
                                    formOf({{"transfer_to", to.uid}, {"amount", "1"}, {"user_id", p.uid}}));
    if (sent.kind == Reply::Kind::NoAnswer) ++w.transfersUnanswered;
    if (sent.kind == Reply::Kind::Answered && textField(recordOf(sent.body), "status") == "True") ++w.transfersDone;
}

// One withdrawal a player: a new code comes once a minute, longer than a run.
void withdrawOnce(Player& p, WalletStream& w, const Run& run, const fs::path& database) {
    if (w.withdrawn) return;
    const auto asked = postUntilSent(p, run, "/public/api/send-otp", formOf({{"user_id", p.uid}}));
    if (asked.kind != Reply::Kind::Answered) return;
    const auto code = codeFor(p, database);
    if (code.empty()) return;
    const auto done = postUntilSent(p, run, "/public/api/withdraw",
                                    formOf({{"user_id", p.uid}, {"amount", kWithdrawalText}, {"otp", code}}));
    if (done.kind == Reply::Kind::NotSent) return;
    w.withdrawn = true;
    if (done.kind == Reply::Kind::NoAnswer) ++w.withdrawalsUnanswered;
    if (done.kind == Reply::Kind::Answered && textField(recordOf(done.body), "status") == "True") ++w.withdrawalsDone;
}

void streamWallet(Player& p, const Player& partner, WalletStream& w, Run& run, const fs::path& database) {
    const bool saved = postUntilSent(p, run, "/public/api/update-paytm",
                                     formOf({{"user_id", p.uid}, {"paytm", "98765" + std::to_string(10000 + p.index)}}))
                           .kind == Reply::Kind::Answered;
    while (!run.stop && !run.abandoned) {
        deposit(p, w, run);
        transferTo(p, partner, w, run);
        if (saved) withdrawOnce(p, w, run, database);
    }
}

struct WalletAudit {
    long deposits = 0, transfers = 0, withdrawals = 0;
    long depositsLost = 0, creditedTwice = 0, wronglyCredited = 0;
    long transfersLost = 0, transfersExtra = 0, unpaired = 0;
    long withdrawalsLost = 0, withdrawalsExtra = 0, wrongReserves = 0;
    bool clean() const {
        return depositsLost + creditedTwice + wronglyCredited + transfersLost + transfersExtra + unpaired +
                   withdrawalsLost + withdrawalsExtra + wrongReserves ==
               0;
    }
};

WalletAudit auditWallet(const std::vector<Player>& players, const std::vector<WalletStream>& streams,
                        const fs::path& database) {
    WalletAudit a;
    ReadOnlyDatabase db(database);
    std::map<std::string, std::pair<std::string, std::int64_t>> sessions;  // state, its ledger row's amount
    db.each(
        "SELECT s.id, s.state, COALESCE(l.delta, -1) FROM payment_sessions s LEFT JOIN ledger l ON l.id = s.ledger_id "
        "AND l.kind = 'deposit'",
        [&](sqlite3_stmt* q) {
            sessions[textAt(q, 0)] = {textAt(q, 1), sqlite3_column_int64(q, 2)};
        });
    std::map<std::int64_t, long> sent, received, reserved, withdrawals, deposits;
    db.each("SELECT user_id, kind, delta, winnings, COALESCE(counterpart, 0) FROM ledger", [&](sqlite3_stmt* q) {
        const auto user = sqlite3_column_int64(q, 0);
        const auto kind = textAt(q, 1);
        if (kind == "transfer_out") ++sent[user];
        if (kind == "transfer_in") ++received[sqlite3_column_int64(q, 4)];
        if (kind == "deposit") ++deposits[user];
        if (kind == "withdrawal" && (sqlite3_column_int64(q, 2) != -10000 || sqlite3_column_int64(q, 3) != -10000))
            ++a.wrongReserves;
    });
    db.each("SELECT user_id FROM withdrawals", [&](sqlite3_stmt* q) { ++withdrawals[sqlite3_column_int64(q, 0)]; });
    for (std::size_t i = 0; i < players.size(); ++i) {
        const auto& w = streams[i];
        const auto user = std::atoll(players[i].uid.c_str());
        a.deposits += static_cast<long>(w.paid.size());
        for (const auto& id : w.paid) {
            const auto found = sessions.find(id);
            if (found == sessions.end() || found->second.first != "paid" || found->second.second != kDeposit)
                ++a.depositsLost;
        }
        long paidHere = 0;
        for (const auto& [id, session] : sessions)
            if (session.first == "paid" && (w.paid.count(id) || w.unanswered.count(id))) ++paidHere;
        // A session is credited by its one row: more deposit rows than paid sessions is a double credit.
        if (deposits[user] > paidHere) a.creditedTwice += deposits[user] - paidHere;
        if (deposits[user] < static_cast<long>(w.paid.size())) a.wronglyCredited += 1;
        a.transfers += w.transfersDone;
        if (sent[user] < w.transfersDone) a.transfersLost += w.transfersDone - sent[user];
        if (sent[user] > w.transfersDone + w.transfersUnanswered) a.transfersExtra += sent[user] - w.transfersDone;
        if (sent[user] != received[user]) ++a.unpaired;
        a.withdrawals += w.withdrawalsDone;
        if (withdrawals[user] < w.withdrawalsDone) ++a.withdrawalsLost;
        if (withdrawals[user] > w.withdrawalsDone + w.withdrawalsUnanswered) ++a.withdrawalsExtra;
    }
    std::printf(
        "wallet: %ld deposits, %ld transfers and %ld withdrawals answered done; %ld deposits lost, %ld credited twice, "
        "%ld wrongly credited; %ld transfers lost, %ld extra, %ld unpaired; %ld withdrawals lost, %ld extra, %ld "
        "reserved wrong\n",
        a.deposits, a.transfers, a.withdrawals, a.depositsLost, a.creditedTwice, a.wronglyCredited, a.transfersLost,
        a.transfersExtra, a.unpaired, a.withdrawalsLost, a.withdrawalsExtra, a.wrongReserves);
    return a;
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

// The operator's ledger check, its lines printed; true when it is clean.
bool ledgerCheckClean(const std::string& server, const fs::path& dataDir) {
    const std::string check = runCommand(server + " --data-dir " + dataDir.string() + " check 2>&1; echo \"exit $?\"");
    std::istringstream lines(check);
    std::string line;
    bool clean = false;
    while (std::getline(lines, line)) {
        if (line == "exit 0") clean = true;
        if (line.rfind("exit ", 0) != 0) std::printf("server check: %s\n", line.c_str());
    }
    return clean;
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
    Run run;
    run.port = server.port();
    std::printf("kill_server: %d rounds of kill -9 (SIGTERM every %d) under %d players on 127.0.0.1:%u\n",
                options.rounds, kStopEvery, options.clients, run.port);

    std::vector<Player> players(static_cast<std::size_t>(options.clients));
    for (int i = 0; i < options.clients; ++i) {
        auto& p = players[static_cast<std::size_t>(i)];
        p.index = i;
        p.address = "127.0.1." + std::to_string(1 + i);
        if (!signUpAndLogIn(p, run.port)) return 1;
        runCommand(options.server + " --data-dir " + (work / "data").string() + " credit " + p.username +
                   " 1000000 fault-test >/dev/null 2>&1");
    }

    constexpr int kWalletPlayers = 4;
    std::vector<Player> walletPlayers(kWalletPlayers);
    std::vector<WalletStream> streams(kWalletPlayers);
    for (int i = 0; i < kWalletPlayers; ++i) {
        auto& p = walletPlayers[static_cast<std::size_t>(i)];
        p.index = 500 + i;
        p.address = "127.0.3." + std::to_string(1 + i);
        if (!signUpAndLogIn(p, run.port)) return 1;
        runCommand(options.server + " --data-dir " + (work / "data").string() + " credit " + p.username +
                   " 1000 fault-test --balance winnings >/dev/null 2>&1");
    }

    std::vector<std::thread> threads;
    for (std::size_t i = 0; i + 1 < players.size(); i += 2)
        threads.emplace_back([&, i] { playPair(players[i], players[i + 1], run); });
    const auto database = work / "data" / server::Store::kFileName;
    for (std::size_t i = 0; i < walletPlayers.size(); ++i)
        threads.emplace_back([&, i] {
            streamWallet(walletPlayers[i], walletPlayers[(i + 1) % walletPlayers.size()], streams[i], run, database);
        });

    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> upMs(300, 1000), downMs(0, 100);
    for (int round = 1; round <= options.rounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(upMs(random)));
        // Counted before the kill, and the restart once it is up: a player can then tell that
        // one server answered him from a match's start to its end.
        ++run.kills;
        const bool stop = round % kStopEvery == 0;
        server.kill(stop ? SIGTERM : SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(downMs(random)));
        const auto restart = Clock::now();
        if (!server.start(run.port, realtime)) {
            std::fprintf(stderr, "kill_server: round %d: the server did not come back (log %s)\n", round,
                         (work / "server.log").c_str());
            run.abandoned = run.stop = true;
            for (auto& thread : threads) thread.join();
            return 1;
        }
        ++run.restarts;
        const double back = std::chrono::duration<double>(Clock::now() - restart).count();
        std::printf("round %d: %s, back in %.2f s\n", round, stop ? "stopped" : "killed", back);
    }
    // A last stretch with the server up, so the players end on answered requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.stop = true;
    for (auto& thread : threads) thread.join();
    server.kill(SIGTERM);

    const auto records = readRecords(database);
    const Audit result = records ? audit(players, *records) : Audit{};
    printAudit(result, run);
    const auto wallet = auditWallet(walletPlayers, streams, database);
    const bool checkClean = ledgerCheckClean(options.server, work / "data");
    if (result.matchesPaid == 0) std::printf("kill_server: no winning was paid, so winnings went untested\n");
    const bool clean = records && result.clean() && checkClean && result.feesBooked > 0 && result.matchesPaid > 0 &&
                       wallet.clean() && wallet.deposits > 0 && wallet.transfers > 0;
    if (clean) {
        fs::remove_all(work);
    } else {
        std::printf("kill_server: FAULT; the data and the server's log are kept in %s\n", work.c_str());
    }
    return clean ? 0 : 1;
}
