#pragma once
// The operator's commands on the wallet: the coin plans and the requests for them, the
// contact form's messages, the notification outbox and the payouts of withdrawals.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "server/store/Store.hpp"

namespace apps {

class WalletCommands {
public:
    // Adds the subcommands to the server program's command line.
    explicit WalletCommands(CLI::App& app);
    // The exit status of the subcommand given, or nothing when none of these was.
    std::optional<int> run(server::Store& store) const;

private:
    int listPlans(server::Store& store) const;
    int listPayouts(server::Store& store) const;

    CLI::App* plansList_ = nullptr;
    CLI::App* plansAdd_ = nullptr;
    CLI::App* plansRemove_ = nullptr;
    CLI::App* plansRequests_ = nullptr;
    CLI::App* messagesList_ = nullptr;
    CLI::App* outboxList_ = nullptr;
    CLI::App* payoutsList_ = nullptr;
    CLI::App* payoutsPay_ = nullptr;
    CLI::App* payoutsRefuse_ = nullptr;
    std::int64_t amount_ = 0, coins_ = 0, id_ = 0;
    std::string reason_;
    bool all_ = false;
};

}  // namespace apps
