// pebblecourt-server: the game's REST backend with the game-backend service, the realtime
// room service and its chat, and the operator's commands on its data.
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/server/WalletCommands.hpp"
#include "platform/money/MinorUnits.hpp"
#include "server/players/DiceAudit.hpp"
#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/rest/BackendService.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Documents.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/OtherGames.hpp"
#include "server/store/SafeLogFormatter.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace {

// Outside any source tree by default, so a served database is never committed by mistake.
std::string defaultDataDir() {
    // An empty variable counts as unset. Without the test of the first character, an empty
    // XDG_DATA_HOME would give "/pebblecourt-server", a folder at the root of the file system,
    // instead of going on to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/pebblecourt-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/pebblecourt-server";
    // The last resort is a relative path, so with neither variable set the data lies under
    // whatever folder the command is run from, and two commands run from different folders see
    // different data.
    return "pebblecourt-data";
}

// One set of fields serves all the subcommands, and several share a field: `tables add` and
// `tables set` both fill fee and winning, while credit, referral-code and documents all fill
// username. That works because run() accepts at most one top-level subcommand. The values here are
// also the defaults the help text shows.
struct Options {
    std::string dataDir = defaultDataDir();
    std::uint16_t port = 8080;
    std::string bind = "127.0.0.1";
    int players = 2;
    std::int64_t tableId = 0;
    // Amounts stay as typed until a command runs. amountOrExit() then turns them into whole minor
    // units, so no money value passes through floating point here.
    std::string fee, winning;
    std::string username, amount, reason, referralCode;
    std::string balance = "deposited";
    std::string key, value;
    std::string matchId;
    std::string gameName, gameImage;
    std::int64_t gameId = 0;
    // The defaults are read from the server's own limit structs, so a changed default there shows
    // up in the help and in serve() without an edit here.
    std::size_t maxConnections = server::ConnectionLimits{}.total;
    std::size_t maxConnectionsPerAddress = server::ConnectionLimits{}.perAddress;
    std::int64_t waitingGraceMs = server::ConnectionLimits{}.waitingGrace.count();
    std::size_t hashingQueue = server::HashingLimits{}.queued;
    std::size_t hashingPerAddress = server::HashingLimits{}.perAddress;
    // The members are set by position: moving one in RealtimeOptions, or adding one before the
    // last set here, would shift these values. run() binds its options to the members by name.
    server::RealtimeOptions realtime{true, 5055, 6, "00000000-0000-0000-0000-000000000001", ""};
};

// Text that does not parse ends the process with status 2, so callers need no error path.
// std::exit does not unwind the stack, so the destructor of the store opened in run() is not
// called; parse amounts before a change begins, as the callers do by parsing them in the argument
// list. The sign is not judged here: a debit is a negative amount.
std::int64_t amountOrExit(const std::string& text, const char* what) {
    const auto units = platform::MinorUnits::parse(text);
    if (!units) {
        std::fprintf(stderr, "pebblecourt-server: %s '%s' is not a decimal amount\n", what, text.c_str());
        std::exit(2);
    }
    return *units;
}

// Runs the server until SIGINT or SIGTERM and returns 0 after an orderly stop. It takes the
// store's options rather than an open store, because BackendService is handed them to work from.
int serve(server::StoreOptions storeOptions, const Options& options) {
    // Every connection takes a descriptor: the soft limit (often 1,024) would run out first.
    const auto descriptors = server::HttpServer::raiseDescriptorLimit();
    server::ServiceLimits limits;
    // Set by position in the order total, per address, waiting grace. The first two have the same
    // type, so swapping them would compile unnoticed.
    limits.connections = {options.maxConnections, options.maxConnectionsPerAddress,
                          std::chrono::milliseconds(options.waitingGraceMs)};
    limits.hashing.queued = options.hashingQueue;
    limits.hashing.perAddress = options.hashingPerAddress;
    // The store, the log and the spare descriptor need a few beyond the connections.
    constexpr std::size_t kOwnDescriptors = 64;
    // With 1,024 descriptors and a larger limit asked for, the total becomes 1,024 - 64 = 960. The
    // first test keeps the unsigned subtraction from wrapping to a huge number when there are 64
    // descriptors or fewer; the limit then stays as asked.
    if (descriptors > kOwnDescriptors && limits.connections.total > descriptors - kOwnDescriptors) {
        limits.connections.total = descriptors - kOwnDescriptors;
        spdlog::warn("pebblecourt-server: only {} descriptors may be open; serving at most {} connections", descriptors,
                     limits.connections.total);
    }
    server::BackendService service(std::move(storeOptions), options.bind, options.port, limits, options.realtime);
    // This context carries only the wait for a signal. It is declared after the service, so it and
    // the signal set are destroyed first, and the handler's reference to the service stays valid
    // for as long as the handler can run.
    boost::asio::io_context io;
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    // The wait is armed once and not renewed, so once the handler returns the context has no work
    // left and io.run() returns. A second signal during the drain is still caught by the set, but
    // no handler waits for it, so it does not cut the drain short. An error means that the wait
    // was cancelled, not that a signal came.
    signals.async_wait([&](const boost::system::error_code& error, int) {
        if (error) return;
        spdlog::info("pebblecourt-server: stopping; the matches under way end with their fees returned");
        service.drain();
        spdlog::info("pebblecourt-server: the rooms are closed; the store writes what is left and stops");
    });
    // The ports come from the service and not from the options, where 0 stands for "pick a free
    // one". ServerProcess reads such a port back from the server's log, so look at its
    // servedPort() before rewording this line.
    spdlog::info("pebblecourt-server: serving http://{}:{} and rooms on UDP port {} from {}", options.bind,
                 service.port(), service.realtimePort(), options.dataDir);
    // Blocks here for the server's whole life. The service is destroyed only on return, after
    // drain() has finished.
    io.run();
    return 0;
}

int listTables(server::Store& store) {
    std::printf("%-6s %-8s %10s %10s\n", "id", "players", "fee", "winning");
    for (const auto& plan : server::TablePlans(store).list()) {
        // The casts match %lld on platforms where a 64-bit integer is a long. The strings made by
        // format() live until the end of the printf call, so their c_str() pointers hold.
        std::printf("%-6lld %-8d %10s %10s\n", static_cast<long long>(plan.id), plan.players,
                    platform::MinorUnits::format(plan.fee).c_str(), platform::MinorUnits::format(plan.winning).c_str());
    }
    return 0;
}

int addTable(server::Store& store, const Options& o) {
    // Both amounts are parsed before add() is entered, so a mistyped one leaves the tables
    // untouched. The order of the two is not fixed by the language: when both are wrong, either
    // may be the one named. An unreadable amount exits with 2, a refused table returns 1.
    const auto id =
        server::TablePlans(store).add(o.players, amountOrExit(o.fee, "fee"), amountOrExit(o.winning, "winning"));
    if (!id) {
        std::fprintf(stderr, "pebblecourt-server: a table needs 2 or 4 players and positive amounts\n");
        return 1;
    }
    std::printf("added table %lld\n", static_cast<long long>(*id));
    return 0;
}

int setTable(server::Store& store, const Options& o) {
    // A single false covers both an unknown id and refused amounts, which is why the message names
    // the two together.
    if (!server::TablePlans(store).set(o.tableId, amountOrExit(o.fee, "fee"), amountOrExit(o.winning, "winning"))) {
        std::fprintf(stderr, "pebblecourt-server: no table %lld, or amounts not positive\n",
                     static_cast<long long>(o.tableId));
        return 1;
    }
    return 0;
}

int removeTable(server::Store& store, const Options& o) {
    if (!server::TablePlans(store).remove(o.tableId)) {
        std::fprintf(stderr, "pebblecourt-server: no table %lld\n", static_cast<long long>(o.tableId));
        return 1;
    }
    return 0;
}

// The checks run in the order player, balance name, amount, so an unknown player is reported even
// when the amount is wrong too. The status is 2 for a balance name or amount that cannot be read,
// and 1 for an unknown player or a refused movement.
int credit(server::Store& store, const Options& o) {
    const auto user = server::Accounts(store).byUsername(o.username);
    if (!user) {
        std::fprintf(stderr, "pebblecourt-server: no player '%s'\n", o.username.c_str());
        return 1;
    }
    const auto balance = server::Balances::named(o.balance);
    if (!balance) {
        std::fprintf(stderr, "pebblecourt-server: the balance is deposited, winnings or bonus\n");
        return 2;
    }
    // A positive amount adds to the named balance and a negative one takes from it, all through
    // the ledger, so that `check` can still derive the balance from its entries.
    const auto movement =
        server::Ledger(store).operatorCredit(user->id, amountOrExit(o.amount, "amount"), o.reason, *balance);
    if (movement.outcome != server::Ledger::Outcome::Done) {
        std::fprintf(stderr, "pebblecourt-server: refused (a debit needs that balance, and zero moves nothing)\n");
        return 1;
    }
    const auto& b = movement.balances;
    // The figures come from the movement's own result and not from a second read, so they are
    // those of this credit even if a running server changes the account right after.
    std::printf("%s now has %s coins (deposited %s, winnings %s, bonus %s)\n", user->username.c_str(),
                platform::MinorUnits::format(movement.balance).c_str(),
                platform::MinorUnits::format(b.deposited).c_str(), platform::MinorUnits::format(b.winnings).c_str(),
                platform::MinorUnits::format(b.bonus).c_str());
    return 0;
}

int setReferralCode(server::Store& store, const Options& o) {
    using Change = server::Accounts::CodeChange;
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when CodeChange grows. Until then a new value would fall through to status 1 without a
    // message.
    switch (server::Accounts(store).changeReferralCode(o.username, o.referralCode)) {
        case Change::Done: return 0;
        case Change::NoSuchPlayer:
            std::fprintf(stderr, "pebblecourt-server: no player '%s'\n", o.username.c_str());
            break;
        case Change::Malformed:
            std::fprintf(stderr,
                         "pebblecourt-server: a referral code is 8 of A-Z and 2-9, without I and O, as the server "
                         "makes them\n");
            break;
        case Change::Taken:
            std::fprintf(stderr, "pebblecourt-server: another player has the code %s\n", o.referralCode.c_str());
            break;
    }
    return 1;
}

// The operator reads a player's identity documents where the server keeps them.
int listDocuments(server::Store& store, const Options& o) {
    const auto user = server::Accounts(store).byUsername(o.username);
    if (!user) {
        std::fprintf(stderr, "pebblecourt-server: no player '%s'\n", o.username.c_str());
        return 1;
    }
    server::Documents documents(store);
    // The slots are spelled out here, so a further slot is not listed until its name is added.
    // Each one gets its line, with "none" where no file is kept.
    for (const char* slot : {"aadhar_first", "aadhar_second", "pan_card"}) {
        const auto file = documents.fileOf(user->id, slot);
        std::printf("%s: %s\n", slot, file ? file->c_str() : "none");
    }
    return 0;
}

int listSettings(server::Store& store) {
    server::Settings settings(store);
    // The keys are listed by hand, so a new setting must be added here to be shown.
    // payment_gateway_secret can be set but is absent from this list; keep it so, since the values
    // are printed in plain text.
    for (const char* key :
         {"difficulty", "computer_dice_lean", "botswinning", "computer_wait_seconds", "version", "about_us",
          "video_reward", "video_rewards_per_day", "minimum_withdrawal", "referral_reward", "payment_gateway_url",
          "privacy_policy", "terms_and_conditions", "daily_rewards", "wheel_sectors", "wheel_free_spin_seconds"})
        std::printf("%s = %s\n", key, settings.get(key).c_str());
    return 0;
}

int listGames(server::Store& store) {
    // The dash keeps a third column in the line when a game has no picture.
    for (const auto& game : server::OtherGames(store).list())
        std::printf("%lld  %s  %s\n", static_cast<long long>(game.id), game.name.c_str(),
                    game.imageUrl.empty() ? "-" : game.imageUrl.c_str());
    return 0;
}

int addGame(server::Store& store, const Options& o) {
    // The image argument is optional on the command line, so an omitted one arrives here as an
    // empty string, which counts as "none".
    const auto id = server::OtherGames(store).add(o.gameName, o.gameImage);
    if (!id) {
        std::fprintf(stderr,
                     "pebblecourt-server: refused; a name of 1-%zu bytes, a picture's http(s) URL or none, and at most "
                     "%zu games\n",
                     server::OtherGames::kMaxNameBytes, server::OtherGames::kMostGames);
        return 1;
    }
    std::printf("game %lld added\n", static_cast<long long>(*id));
    return 0;
}

int removeGame(server::Store& store, const Options& o) {
    if (!server::OtherGames(store).remove(o.gameId)) {
        std::fprintf(stderr, "pebblecourt-server: no game %lld\n", static_cast<long long>(o.gameId));
        return 1;
    }
    return 0;
}

int setSetting(server::Store& store, const Options& o) {
    // Settings::set() decides what is valid; the message below only retells its rules. Three
    // limits are taken from its constants, while the other ranges are typed out and must be
    // changed along with it.
    if (!server::Settings(store).set(o.key, o.value)) {
        std::fprintf(
            stderr,
            "pebblecourt-server: refused; difficulty is Easy, Normal, Hard or Expert, computer_dice_lean On or Off, "
            "botswinning On or Off, computer_wait_seconds "
            "0-%lld whole seconds, version a short text, about_us a text of at most %zu bytes, video_reward 1-100000 "
            "coins, video_rewards_per_day 0-%d; minimum_withdrawal and referral_reward whole coins, "
            "payment_gateway_url an "
            "http(s) URL or sandbox, payment_gateway_secret 32-128 printable characters, privacy_policy and "
            "terms_and_conditions a text, daily_rewards seven whole "
            "amounts, "
            "wheel_sectors 2-16 COINS:WEIGHT, wheel_free_spin_seconds 60-604800\n",
            static_cast<long long>(server::Settings::kMostComputerWaitSeconds), server::Settings::kMaxAboutBytes,
            server::Settings::kMostVideoRewardsPerDay);
        return 1;
    }
    return 0;
}

// SQLite's full check of every page and index, then every balance against its ledger. The
// folder is only read, so a backup can be audited where it lies, and a running server's too.
int check(server::StoreOptions options) {
    // Set here rather than by the caller, so this command cannot open the store for writing. It is
    // also why check() takes options while the other commands take an open store.
    options.readOnly = true;
    server::Store store(std::move(options));
    const auto problems = store.db().integrityProblems(false);
    for (const auto& problem : problems) std::printf("damaged: %s\n", problem.c_str());
    // For a sound file this is the first line printed, and NetworkSimulator::audit() copies just
    // the first line of the output into its summary. Text printed ahead of it would take its place
    // there.
    if (problems.empty()) std::printf("the file is whole\n");
    std::vector<server::Ledger::Difference> differences;
    // Damage found above does not stop the run, so the ledger may be read from a broken file and
    // throw. Catching it here keeps the problems already printed and still ends with status 1.
    try {
        differences = server::Ledger(store).check();
    } catch (const std::exception& error) {
        std::printf("the ledger could not be read: %s\n", error.what());
        return 1;
    }
    for (const auto& d : differences) {
        std::printf("%s (%lld) %s: stored %s, ledger %s\n", d.username.c_str(), static_cast<long long>(d.userId),
                    d.wallet.c_str(), platform::MinorUnits::format(d.stored).c_str(),
                    platform::MinorUnits::format(d.fromLedger).c_str());
    }
    if (differences.empty()) std::printf("every balance equals its ledger\n");
    // Both lists must be empty for status 0; the network simulator counts any other status as a
    // fault of its run.
    return problems.empty() && differences.empty() ? 0 : 1;
}

// Recomputes a finished match's dice from its record: exit status 0 only when the revealed seed
// is the one committed to and every roll of the log is what its draws give.
int verify(server::Store& store, const Options& o) {
    const auto record = server::MatchRecords(store).find(o.matchId);
    if (!record) {
        std::fprintf(stderr, "pebblecourt-server: no match '%s' is recorded\n", o.matchId.c_str());
        return 1;
    }
    // The seats' player ids come from the stored result, in its order. With no result stored the
    // list stays empty and the audit runs on the record alone.
    std::vector<std::string> seatIds;
    if (const auto result = server::MatchResults(store).find(o.matchId))
        for (const auto& seat : result->seats) seatIds.push_back(seat.playerId);
    const auto report = server::DiceAudit::check(*record, seatIds);
    using Verdict = server::DiceAudit::Verdict;
    // These two verdicts mean that there is nothing to compare, so the reason goes to the error
    // stream instead of a count of rolls that would look like a finding.
    if (report.verdict == Verdict::NotOver || report.verdict == Verdict::NoDice) {
        std::fprintf(stderr, "pebblecourt-server: match '%s': %s\n", o.matchId.c_str(), report.problem.c_str());
        return 1;
    }
    std::printf("%s\n", report.commitmentHolds ? "the revealed seed is the one committed to"
                                               : "the revealed seed is NOT the one committed to");
    std::printf("%d of %d rolls agree\n", report.agreeing, report.rolls);
    for (const auto& line : report.disagreeing) std::printf("disagrees: %s\n", line.c_str());
    // The lines above are for the reader; the status rests on the verdict alone, so a script needs
    // no parsing of the text.
    return report.verdict == Verdict::Agrees ? 0 : 1;
}

}  // namespace

// Declares the options and subcommands, parses the command line into one Options, then runs the
// single command chosen, or the server when none is. The result is the process's exit status.
static int run(int argc, char** argv) {
    // Comes first, so that no log line of this process is written before it.
    server::SafeLogFormatter::install();
    CLI::App app{"Pebblecourt backend server"};
    Options o;
    // This option belongs to the app itself, so it goes before a subcommand's name, as in
    // `--data-dir X credit NAME 10 welcome`. Of the commands declared here only check and verify
    // also take it afterwards.
    app.add_option("--data-dir", o.dataDir, "folder of the database")->capture_default_str();
    app.add_option("--http-port", o.port, "port to listen on (0 picks a free one)")->capture_default_str();
    app.add_option("--bind", o.bind, "address to listen on")->capture_default_str();
    app.add_option("--realtime-port", o.realtime.port, "UDP port of the room service (0 picks a free one)")
        ->capture_default_str();
    // At 4,095 players a thread, the range runs from 4,095 players with one thread to 64 x 4,095 =
    // 262,080 with the most allowed.
    app.add_option("--realtime-shards", o.realtime.shards, "network threads of the room service, 4,095 players each")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    app.add_option("--realtime-host", o.realtime.publicHost,
                   "the room service's address as clients are told it (default: --bind)");
    app.add_option("--realtime-app", o.realtime.application, "application id the realtime tokens are for")
        ->capture_default_str();
    // NetworkSimulator passes 0: its phones' clocks run far ahead of real time, so a room pacing
    // its steps in real time would keep them waiting.
    app.add_option("--room-step-pace", o.realtime.stepPace,
                   "how fast rooms play their own steps: 1 as phones show them, 0 at once (phones in virtual time)")
        ->check(CLI::Range(0.0, 10.0))
        ->capture_default_str();
    // This is the figure asked for; serve() may lower it to the number of descriptors the process
    // can open less 64.
    app.add_option("--max-connections", o.maxConnections, "open connections at most; more are answered 503")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--max-connections-per-address", o.maxConnectionsPerAddress,
                   "open connections of one client address at most")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--idle-grace-ms", o.waitingGraceMs,
                   "when full, a connection waiting this long for a request is closed to let a new one in")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--hashing-queue", o.hashingQueue, "password checks waiting at most; more are asked to try again")
        ->capture_default_str();
    app.add_option("--hashing-per-address", o.hashingPerAddress, "password checks of one client address at most")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);

    // The app owns its subcommands; these pointers are kept because each one, tested as a bool
    // after the parse, tells whether it was given. Requiring one subcommand makes a bare `tables`
    // a usage error instead of a command that silently does nothing.
    auto* tables = app.add_subcommand("tables", "list and change the table plans");
    tables->require_subcommand(1);
    auto* list = tables->add_subcommand("list", "show every table");
    auto* add = tables->add_subcommand("add", "add a table");
    // The parser takes any whole number here; a count other than 2 or 4 is refused later by
    // TablePlans::add(), with status 1.
    add->add_option("--players", o.players, "2 or 4")->required();
    add->add_option("--fee", o.fee, "entry fee in coins")->required();
    add->add_option("--win", o.winning, "winning amount in coins")->required();
    auto* set = tables->add_subcommand("set", "change a table's amounts");
    set->add_option("id", o.tableId)->required();
    set->add_option("--fee", o.fee, "entry fee in coins")->required();
    set->add_option("--win", o.winning, "winning amount in coins")->required();
    auto* remove = tables->add_subcommand("remove", "remove a table");
    remove->add_option("id", o.tableId)->required();

    auto* creditCommand = app.add_subcommand("credit", "an operator's adjustment of a balance (negative to debit)");
    creditCommand->add_option("username", o.username)->required();
    creditCommand->add_option("amount", o.amount)->required();
    creditCommand->add_option("reason", o.reason)->required();
    creditCommand->add_option("--balance", o.balance, "deposited, winnings or bonus")->capture_default_str();
    auto* referralCommand =
        app.add_subcommand("referral-code", "give a player a referral code of the operator's choosing");
    referralCommand->add_option("username", o.username)->required();
    referralCommand->add_option("code", o.referralCode, "8 of A-Z and 2-9, without I and O")->required();
    auto* documentsCommand = app.add_subcommand("documents", "where a player's identity documents are kept");
    documentsCommand->add_option("username", o.username)->required();
    auto* checkCommand = app.add_subcommand(
        "check", "check every page of the store and recompute every balance from the ledger (writes nothing)");
    checkCommand->fallthrough();  // --data-dir may come after it
    auto* settings = app.add_subcommand(
        "settings", "the computer players' settings, the app version, the about text and the video reward");
    settings->require_subcommand(1);
    auto* settingsList = settings->add_subcommand("list", "show the settings");
    auto* settingsSet = settings->add_subcommand("set", "change one setting");
    settingsSet
        ->add_option(
            "key", o.key,
            "difficulty, computer_dice_lean, botswinning, computer_wait_seconds, version, about_us, video_reward, "
            "video_rewards_per_day, minimum_withdrawal, referral_reward, payment_gateway_url, payment_gateway_secret, "
            "privacy_policy, "
            "terms_and_conditions, daily_rewards, wheel_sectors or wheel_free_spin_seconds")
        ->required();
    settingsSet->add_option("value", o.value)->required();
    auto* games = app.add_subcommand("games", "the other games the menu's \"More games\" lists");
    games->require_subcommand(1);
    auto* gamesList = games->add_subcommand("list", "show the games in their order");
    auto* gamesAdd = games->add_subcommand("add", "add a game at the end of the list");
    gamesAdd->add_option("name", o.gameName)->required();
    gamesAdd->add_option("image", o.gameImage, "the URL of its picture (optional)");
    auto* gamesRemove = games->add_subcommand("remove", "remove a game");
    gamesRemove->add_option("id", o.gameId)->required();
    auto* verifyCommand =
        app.add_subcommand("verify", "recompute a finished match's dice from its record and its revealed seed");
    verifyCommand->add_option("match", o.matchId, "the match's id")->required();
    verifyCommand->fallthrough();  // --data-dir may come after the match
    // Must be built before the parse, since it is given the app to work on, and must outlive it,
    // since its run() is asked at the end of the dispatch.
    const apps::WalletCommands wallet(app);
    // None is allowed because that is how the server is started; two in one call are refused,
    // which the shared fields of Options rely on.
    app.require_subcommand(0, 1);
    // The macro returns from run() by itself on a parse error, with CLI11's own exit code. A
    // request for help leaves the same way, with status 0, so neither touches the store.
    CLI11_PARSE(app, argc, argv);

    try {
        server::StoreOptions storeOptions;
        storeOptions.dataDir = o.dataDir;
        // The server and `check` come before the store is opened below, because each opens it in
        // its own way, `check` read-only. Both move the options away, which is sound only because
        // each returns at once.
        if (app.get_subcommands().empty()) return serve(std::move(storeOptions), o);
        if (*checkCommand) return check(std::move(storeOptions));
        server::Store store(std::move(storeOptions));
        if (*list) return listTables(store);
        if (*add) return addTable(store, o);
        if (*set) return setTable(store, o);
        if (*remove) return removeTable(store, o);
        if (*creditCommand) return credit(store, o);
        if (*verifyCommand) return verify(store, o);
        if (*referralCommand) return setReferralCode(store, o);
        if (*documentsCommand) return listDocuments(store, o);
        if (*settingsList) return listSettings(store);
        if (*settingsSet) return setSetting(store, o);
        if (*gamesList) return listGames(store);
        if (*gamesAdd) return addGame(store, o);
        if (*gamesRemove) return removeGame(store, o);
        // Holds a status only when the command was one of the wallet's; an empty result falls
        // through to 0.
        if (const auto status = wallet.run(store)) return *status;
        return 0;
    } catch (const std::exception& error) {
        spdlog::error("pebblecourt-server: {}", error.what());
        return 1;
    }
}

// Whatever escapes is reported as a failure with its reason, not as an abort.
int main(int argc, char** argv) {
    try {
        // What is caught here was thrown outside run()'s own try block, for instance while the
        // options were being declared. It is printed directly, so the report does not depend on
        // the log being set up.
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pebblecourt-server: %s\n", e.what());
        return 1;
    }
}
