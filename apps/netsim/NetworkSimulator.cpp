#include "apps/netsim/NetworkSimulator.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "apps/netsim/NetworkPhone.hpp"
#include "apps/netsim/ServerProcess.hpp"
#include "apps/sim/LoopbackRange.hpp"
#include "apps/sim/SimTable.hpp"
#include "backend/APIManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/money/MinorUnits.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"

namespace apps {

namespace fs = std::filesystem;
using platform::cat;
using Clock = std::chrono::steady_clock;

namespace {

// How long the phones' clocks stand still for one message at most: a refused message is
// counted once its refusal is back, but one lost for good (a dropped connection) must not
// hold the match for ever.
constexpr double kHoldRealSeconds = 20;
constexpr std::chrono::microseconds kBusyPause{200};
// Virtual seconds a phone may take to sign up, log in and reach the lobby, and to meet.
constexpr double kAccountSeconds = 120;
// Over a faulty link a lost handshake is tried again after seconds of real time, while the
// idle phones' clocks run on: reaching the lobby is then bounded by the real-time limit.
constexpr double kFaultyLobbySeconds = 4000;
constexpr double kMeetingSeconds = 4000;  // beyond the half hour before computer seats come

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

NetworkSimulator::NetworkSimulator(SimOptions options) : options_(std::move(options)) {}

NetworkSimulator::~NetworkSimulator() {
    phones_.clear();
    server_.reset();
    if (!work_.empty()) {
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }
}

bool NetworkSimulator::operatorCommand(const std::vector<std::string>& arguments, SimSummary& summary,
                                       std::string* output) {
    const auto result = ServerProcess::command(program_, dataDir_, arguments);
    if (output) *output = result.output;
    if (result.exitStatus == 0) return true;
    std::string line = "pebblecourt-server";
    for (const auto& a : arguments) line += " " + a;
    summary.faults.push_back(cat(line, " failed (", result.exitStatus, "): ", result.output));
    return false;
}

bool NetworkSimulator::startServer(SimSummary& summary) {
    if (!options_.serverProgram.empty()) {
        program_ = options_.serverProgram;
    } else if (const auto beside = ServerProcess::besideThisProgram()) {
        program_ = *beside;
    } else {
        summary.faults.push_back("no pebblecourt-server beside this program; name one with --server-program");
        return false;
    }
    if (!options_.server.empty()) {
        baseUrl_ = options_.server;
        dataDir_ = options_.serverData;
        return true;
    }
    std::string pattern = (fs::temp_directory_path() / "pebble-netsim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        summary.faults.push_back("cannot make a work folder");
        return false;
    }
    work_ = pattern;
    dataDir_ = work_ / "data";
    server_ = std::make_unique<ServerProcess>(
        program_, dataDir_, options_.serverLog.empty() ? work_ / "server.log" : fs::path(options_.serverLog));
    // The phones run in virtual time, far ahead of the server's clock: its rooms play at once.
    if (!server_->start(0, {"--realtime-port", "0", "--realtime-shards", "1", "--room-step-pace", "0"})) {
        summary.faults.push_back(cat("pebblecourt-server did not start; its log is ", server_->log().string()));
        work_.clear();  // kept for the reader
        return false;
    }
    baseUrl_ = server_->baseUrl();
    return true;
}

bool NetworkSimulator::every(const std::function<bool(NetworkPhone&)>& test) {
    return std::all_of(phones_.begin(), phones_.end(), [&](auto& p) { return test(*p); });
}

// Messages between the phones still on their way (each event a phone sends in the room
// reaches every other person there, and the sender too when it went to everyone; one the
// room refused reaches nobody once its refusal is back), a connection, lobby or join
// awaiting its answer, REST requests awaiting theirs. The phones meet in one room before
// anyone raises an event in it.
bool NetworkSimulator::networkBusy() {
    std::uint64_t toOthers = 0, inFlight = 0, waiting = 0;
    for (auto& p : phones_) toOthers += p->rooms().traffic().toOthers;
    for (auto& p : phones_) {
        const auto own = p->rooms().traffic();
        const std::uint64_t owed = toOthers - own.toOthers + own.toSelf;
        inFlight += owed > own.received ? owed - own.received : 0;
        const auto& rooms = p->rooms();
        const bool answerDue =
            rooms.awaitingJoin() || rooms.isConnecting() || (rooms.isInMaster() && !rooms.isInLobby());
        waiting += (answerDue ? 1u : 0u) + p->webRequestsPending();
    }
    const std::uint64_t busy = inFlight * 1000 + waiting;
    if (busy == 0) {
        heldSince_ = -1;
        return false;
    }
    // Held too long on the same messages: one was lost for good.
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (heldSince_ < 0 || busy != lastBusy_) {
        heldSince_ = now;
        lastBusy_ = busy;
    }
    return now - heldSince_ < kHoldRealSeconds;
}

// Every phone moves to the same next time, one after the other; before each one moves on,
// whatever the phones before it sent has been handed over, so no phone plays on past a
// message that was already on its way to it.
void NetworkSimulator::step() {
    double frame = SimTable::kMaxJump;
    for (auto& p : phones_)
        frame = std::min(frame, p->device().idleAwareFrame(SimTable::kMotionFrame, SimTable::kMaxJump));
    const double target = phones_.front()->device().time() + frame;
    // Phone 0 moves last: it writes the transcript, so it must never lag behind what the
    // others did in the same frame.
    for (auto it = phones_.rbegin(); it != phones_.rend(); ++it) {
        auto& p = *it;
        while (networkBusy()) {
            // Real time is what the network needs; the phones' clocks wait.
            for (auto& q : phones_) q->device().step(0);
            std::this_thread::sleep_for(kBusyPause);
        }
        p->device().step(std::max(0.0, target - p->device().time()));
    }
}

bool NetworkSimulator::faultyLink() const { return options_.faults.loss > 0 || options_.faults.delayMs > 0; }

double NetworkSimulator::lobbySeconds() const { return faultyLink() ? kFaultyLobbySeconds : kAccountSeconds; }

bool NetworkSimulator::runUntil(const std::function<bool()>& done, double virtualLimit) {
    const auto start = Clock::now();
    const double end = phones_.front()->device().time() + virtualLimit;
    const double realLimit = kStageRealSeconds * (faultyLink() ? kFaultyLinkStages : 1);
    while (!done()) {
        if (phones_.front()->device().time() >= end || seconds(start) > realLimit) return false;
        step();
    }
    return true;
}

bool NetworkSimulator::openAccounts(SimSummary& summary) {
    // A name of this run's own, so that a running server's earlier players are not met again.
    const auto tag = cat(::getpid() % 100000, "x", options_.seed);
    const bool loopback = baseUrl_.rfind("http://127.", 0) == 0;
    const auto addresses = LoopbackRange::parse(options_.phoneAddresses);
    for (int d = 0; d < options_.humans; ++d) {
        NetworkPhone::Setup setup;
        setup.index = d;
        setup.baseUrl = baseUrl_;
        setup.username = cat("net", tag, "p", d);
        // Each phone comes from an address of its own, as phones do: sign-ups are limited per address.
        if (loopback && addresses) setup.sourceAddress = addresses->address(static_cast<std::uint32_t>(d));
        setup.seed = options_.seed;
        setup.faults = {options_.faults.loss, options_.faults.delayMs,
                        mixSeed(options_.seed, 500u + static_cast<unsigned>(d))};
        phones_.push_back(std::make_unique<NetworkPhone>(setup));
    }
    for (auto& p : phones_) p->signUp();
    if (!runUntil([&] { return every([](NetworkPhone& p) { return p.requestsDone(); }); }, kAccountSeconds) ||
        !every([](NetworkPhone& p) { return p.signedUp(); })) {
        summary.faults.push_back(cat("a phone could not sign up: ", phones_.front()->api().results));
        return false;
    }
    // Computer seats come after the wait only when the operator allows them. The phones' wait is
    // in their virtual time, far ahead of the server's clock: the room takes the fill once asked.
    if (options_.humans < options_.players &&
        (!operatorCommand({"settings", "set", "botswinning", "On"}, summary) ||
         !operatorCommand({"settings", "set", "computer_wait_seconds", "0"}, summary)))
        return false;
    for (auto& p : phones_) p->logIn();
    if (!runUntil([&] { return every([](NetworkPhone& p) { return p.readyToPlay(); }); }, lobbySeconds())) {
        summary.faults.push_back("a phone did not reach the menu and the lobby after its login");
        return false;
    }
    // Enough for every match's fee and no more: a winning is all a phone can add.
    credit_ = phones_.front()->tableFee(options_.players, options_.table) * options_.matches;
    if (credit_ <= 0) {
        const auto table = options_.table.empty() ? std::string("no table") : "no table " + options_.table;
        summary.faults.push_back(cat("the backend lists ", table, " for ", options_.players, " players"));
        return false;
    }
    for (auto& p : phones_)
        if (!operatorCommand({"credit", p->username(), platform::MinorUnits::format(credit_), "net simulator"},
                             summary))
            return false;
    for (auto& p : phones_) p->readRecord();
    return runUntil([&] { return every([](NetworkPhone& p) { return p.requestsDone(); }); }, kAccountSeconds);
}

MatchTally NetworkSimulator::playMatch(std::uint64_t seed, std::ostream* transcript, SimSummary& summary) {
    MatchTally tally;
    for (auto& p : phones_) p->listen(transcript, seed, &tally);
    if (!runUntil([&] { return every([](NetworkPhone& p) { return p.readyToPlay(); }); }, lobbySeconds())) {
        summary.faults.push_back("a phone did not reach the menu and the lobby");
        ++summary.stuck;
        return tally;
    }
    for (auto& p : phones_) p->playTable(options_.mode, options_.players, options_.table);
    const bool met =
        runUntil([&] { return every([](NetworkPhone& p) { return p.match() != nullptr; }); }, kMeetingSeconds);
    if (!met) {
        summary.faults.push_back("the phones did not meet in one room");
        ++summary.stuck;
        return tally;
    }
    for (auto& p : phones_) p->autoplay();
    const bool ended =
        runUntil([&] { return every([](NetworkPhone& p) { return p.finished(); }); }, options_.matchTimeLimit);
    if (!ended) ++summary.stuck;

    AuditedMatch audited;
    auto& first = *phones_.front();
    audited.matchId = first.matchId();
    audited.winner = first.winner();
    audited.tableId = first.tableId();
    audited.seats = options_.players;
    audited.fee = first.fee();
    audited.winning = first.winning();
    if (!options_.table.empty() && audited.tableId != options_.table)
        summary.faults.push_back(cat("the phones played table ", audited.tableId, ", not the run's ", options_.table));
    for (auto& p : phones_) {
        audited.players.push_back(p->playerId());
        if (ended && p->winner() != audited.winner) summary.faults.push_back(cat("the phones name different winners"));
        if (p->rooms().roomName() != first.rooms().roomName())
            summary.faults.push_back("the phones played in different rooms");
        if (p->matchId() != audited.matchId) summary.faults.push_back("the phones name different matches");
    }
    matches_.push_back(std::move(audited));
    // The winning's claim and a draw's refund are answered before anyone leaves.
    runUntil([&] { return every([](NetworkPhone& p) { return p.requestsDone(); }); }, kAccountSeconds);
    for (auto& p : phones_) p->leaveMatch();
    return tally;
}

void NetworkSimulator::audit(SimSummary& summary) {
    std::vector<AuditedAccount> accounts;
    for (auto& p : phones_) accounts.push_back({p->username(), p->playerId(), credit_});
    const auto report = LedgerAudit::run(dataDir_, accounts, matches_);
    summary.checks.insert(summary.checks.end(), report.lines.begin(), report.lines.end());
    summary.faults.insert(summary.faults.end(), report.faults.begin(), report.faults.end());
    std::string output;
    if (operatorCommand({"check"}, summary, &output))
        summary.checks.push_back("check: " + output.substr(0, output.find('\n')));
}

SimSummary NetworkSimulator::run(std::ostream* transcript) {
    SimSummary failed;
    if (!startServer(failed) || !openAccounts(failed)) return failed;
    SimSummary summary = Simulator(options_, [this](std::uint64_t seed, std::ostream* t, SimSummary& s) {
                             return playMatch(seed, t, s);
                         }).run(transcript);
    audit(summary);
    return summary;
}

}  // namespace apps
