#pragma once
// `pebblecourt-sim --kind network`: H phones in this process play whole matches against a
// real pebblecourt-server, each as a player would: sign-up, the operator's credit, the
// table, matchmaking, the match, the fee and the winning through the REST backend. The
// server is one started here on free loopback ports with a fresh data folder, or a running
// one. Afterwards the ledger is audited against what the matches allow, and the server's
// own `check` must be clean; a fault fails the run.
//
// The phones run in virtual time, the network in real time: while a message between phones
// is on its way (or a join awaits its answer) the phones' clocks stand still, so a real
// delay counts at its real length against the turn clock rather than a hundred times that.
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/netsim/LedgerAudit.hpp"
#include "apps/sim/Simulator.hpp"

namespace apps {

class NetworkPhone;
class ServerProcess;

class NetworkSimulator {
public:
    explicit NetworkSimulator(SimOptions options);
    ~NetworkSimulator();
    NetworkSimulator(const NetworkSimulator&) = delete;
    NetworkSimulator& operator=(const NetworkSimulator&) = delete;

    // The whole run: server, accounts, matches, audit. `transcript` may be null.
    SimSummary run(std::ostream* transcript);

    // How long a run may wait in real time for one stage (sign-ups, a meeting, a match), and
    // how many times that over a faulty link, where every message takes its delay and
    // its resends while the phones' clocks wait.
    static constexpr double kStageRealSeconds = 300;
    static constexpr double kFaultyLinkStages = 6;

private:
    bool startServer(SimSummary& summary);
    bool operatorCommand(const std::vector<std::string>& arguments, SimSummary& summary, std::string* output = nullptr);
    bool openAccounts(SimSummary& summary);
    MatchTally playMatch(std::uint64_t seed, std::ostream* transcript, SimSummary& summary);
    void audit(SimSummary& summary);

    void step();
    // Steps until done, `virtualLimit` virtual seconds or a stage's real seconds pass.
    bool runUntil(const std::function<bool()>& done, double virtualLimit);
    bool faultyLink() const;
    // Virtual seconds the phones may take to reach the lobby after their login.
    double lobbySeconds() const;
    bool networkBusy();
    bool every(const std::function<bool(NetworkPhone&)>& test);

    SimOptions options_;
    std::filesystem::path work_;  // a fresh run's folder: the server's data and log
    std::filesystem::path program_, dataDir_;
    std::string baseUrl_;
    std::unique_ptr<ServerProcess> server_;
    std::vector<std::unique_ptr<NetworkPhone>> phones_;
    std::vector<AuditedMatch> matches_;
    std::int64_t credit_ = 0;  // minor units given to each phone
    // What kept the clocks held last, and since when (real seconds).
    std::uint64_t lastBusy_ = 0;
    double heldSince_ = -1;
};

}  // namespace apps
