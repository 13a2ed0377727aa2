/*
 * Sets up the subcommands an operator types on the server's command line and carries out the one
 * that was given against the store. Control passes through three steps: the constructor registers
 * the subcommands, the caller's parse of the command line fills the fields, and run asks the kept
 * subcommand pointers which one was met. Listings and confirmations go to standard output, while
 * refusals go to standard error and give exit status 1, so a script can tell them apart.
 */
#include "apps/server/WalletCommands.hpp"

#include <cstdio>
#include <ctime>

#include "platform/money/MinorUnits.hpp"
#include "server/store/CoinPlans.hpp"
#include "server/store/ContactMessages.hpp"
#include "server/store/NotificationOutbox.hpp"
#include "server/store/Withdrawals.hpp"

namespace apps {

namespace {
// Formats seconds since the epoch as UTC, so the listings read the same whatever time zone the
// machine is set to; 0 gives 1970-01-01 00:00:00.
std::string when(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own tm instead of a buffer shared by the whole process.
    gmtime_r(&time, &utc);
    // A four-digit year takes 19 characters and the closing null, which leaves room to spare in
    // 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    return text;
}
std::string money(std::int64_t units) { return platform::MinorUnits::format(units); }
}  // namespace

// CLI11 keeps references to the fields bound here and writes to them while parsing, so this object
// must neither move nor die before the parse is over.
WalletCommands::WalletCommands(CLI::App& app) {
    auto* plans = app.add_subcommand("plans", "the coin plans of the store and the players' requests for them");
    // Exactly one nested subcommand is demanded, so a bare "plans" is a parse error and never
    // reaches run. The other groups below do the same.
    plans->require_subcommand(1);
    plansList_ = plans->add_subcommand("list", "show every coin plan");
    plansAdd_ = plans->add_subcommand("add", "add a coin plan");
    plansAdd_->add_option("--amount", amount_, "its price, a whole number")->required();
    plansAdd_->add_option("--coins", coins_, "the coins it buys, a whole number")->required();
    plansRemove_ = plans->add_subcommand("remove", "remove a coin plan");
    // id_ is shared with the two payout decisions below; which kind of record it names follows
    // from the subcommand that run finds set.
    plansRemove_->add_option("id", id_)->required();
    plansRequests_ = plans->add_subcommand("requests", "the players' requests for coin plans");
    auto* messages = app.add_subcommand("messages", "what players wrote through the contact form");
    messages->require_subcommand(1);
    messagesList_ = messages->add_subcommand("list", "show every message");
    auto* outbox = app.add_subcommand("outbox", "the texts waiting to be sent to players (codes, notices)");
    outbox->require_subcommand(1);
    outboxList_ = outbox->add_subcommand("list", "show every text still of use");
    auto* payouts = app.add_subcommand("payouts", "the players' withdrawals: pay or refuse them");
    payouts->require_subcommand(1);
    payoutsList_ = payouts->add_subcommand("list", "show the withdrawals waiting (--all: every one)");
    payoutsList_->add_flag("--all", all_, "also those paid or refused");
    payoutsPay_ = payouts->add_subcommand("pay", "mark a withdrawal paid, once it is paid out");
    payoutsPay_->add_option("id", id_)->required();
    payoutsRefuse_ = payouts->add_subcommand("refuse", "refuse a withdrawal: its amount goes back to the winnings");
    payoutsRefuse_->add_option("id", id_)->required();
    payoutsRefuse_->add_option("reason", reason_, "told to the player")->required();
}

// The header uses the same column widths as the rows, 6, 10 and 10, so a change to one format
// needs the same change in the other.
int WalletCommands::listPlans(server::Store& store) const {
    std::printf("%-6s %10s %10s\n", "id", "amount", "coins");
    for (const auto& plan : server::CoinPlans(store).list())
        std::printf("%-6lld %10lld %10lld\n", static_cast<long long>(plan.id), static_cast<long long>(plan.amount),
                    static_cast<long long>(plan.coins));
    return 0;
}

// Without --all, all_ keeps its default of false and the store is asked for the waiting
// withdrawals.
int WalletCommands::listPayouts(server::Store& store) const {
    for (const auto& w : server::Withdrawals(store).list(all_)) {
        // The joined strings in the last arguments are temporaries that live until printf returns,
        // so their c_str pointers stay valid for the call. A pending row with no reason ends after
        // its destination; a row with state "refused" and reason "closed" ends in "  refused:
        // closed".
        std::printf("%lld  %s  %s  %s %s  %s  %s%s%s\n", static_cast<long long>(w.id), when(w.created).c_str(),
                    w.username.c_str(), money(w.amount).c_str(), "coins", w.destinationKind.c_str(),
                    w.destination.c_str(), w.state == "pending" ? "" : ("  " + w.state).c_str(),
                    w.reason.empty() ? "" : (": " + w.reason).c_str());
    }
    return 0;
}

// Each subcommand pointer converts to true once the parser has met it, and the first match in this
// order decides the result.
std::optional<int> WalletCommands::run(server::Store& store) const {
    if (*plansList_) return listPlans(store);
    if (*plansAdd_) {
        const auto id = server::CoinPlans(store).add(amount_, coins_);
        // No id means the store turned the numbers down, and the message states the range it
        // takes.
        if (!id) {
            std::fprintf(stderr,
                         "pebblecourt-server: a coin plan's amount and coins are whole numbers from 1 to %lld\n",
                         static_cast<long long>(server::CoinPlans::kMostWhole));
            return 1;
        }
        std::printf("added coin plan %lld\n", static_cast<long long>(*id));
        return 0;
    }
    if (*plansRemove_) {
        // Success prints nothing; a false answer is reported as an id that matches no plan.
        if (server::CoinPlans(store).remove(id_)) return 0;
        std::fprintf(stderr, "pebblecourt-server: no coin plan %lld\n", static_cast<long long>(id_));
        return 1;
    }
    if (*plansRequests_) {
        for (const auto& r : server::CoinPlans(store).requests())
            std::printf("%lld  %s  %s  %lld for %lld coins\n", static_cast<long long>(r.id), when(r.created).c_str(),
                        r.username.c_str(), static_cast<long long>(r.amount), static_cast<long long>(r.coins));
        return 0;
    }
    if (*messagesList_) {
        for (const auto& m : server::ContactMessages(store).list())
            std::printf("%lld  %s  %s (%s): %s\n", static_cast<long long>(m.id), when(m.created).c_str(),
                        m.username.c_str(), m.name.c_str(), m.query.c_str());
        return 0;
    }
    if (*outboxList_) {
        for (const auto& m : server::NotificationOutbox(store).list())
            std::printf("%lld  %s  to %s (%s): %s\n", static_cast<long long>(m.id), when(m.created).c_str(),
                        m.username.c_str(), m.address.c_str(), m.text.c_str());
        return 0;
    }
    if (*payoutsList_) return listPayouts(store);
    if (*payoutsPay_ || *payoutsRefuse_) {
        server::Withdrawals withdrawals(store);
        // Both decisions answer with the same enumeration, so one switch reports either outcome.
        const auto decision = *payoutsPay_ ? withdrawals.pay(id_) : withdrawals.refuse(id_, reason_);
        // Each case returns. A new Decision value needs a case of its own, since falling out of
        // the switch would reach the empty result below and read as if no wallet command had been
        // given.
        switch (decision) {
            case server::Withdrawals::Decision::Done: return 0;
            case server::Withdrawals::Decision::NoSuchWithdrawal:
                std::fprintf(stderr, "pebblecourt-server: no withdrawal %lld\n", static_cast<long long>(id_));
                return 1;
            case server::Withdrawals::Decision::AlreadyDecided:
                std::fprintf(stderr, "pebblecourt-server: withdrawal %lld was paid or refused already\n",
                             static_cast<long long>(id_));
                return 1;
        }
    }
    // The empty result differs from status 0: it tells the caller that nothing was handled here,
    // so it can go on with its other work.
    return std::nullopt;
}

}  // namespace apps
