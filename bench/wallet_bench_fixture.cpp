// wallet_bench_fixture: the players rest_bench.sh needs for the wallet's rows, made straight in
// a data folder before the server starts on it: each with winnings, a saved Paytm number, an
// open payment page and a fresh withdrawal code (a code comes once a minute, so every
// withdrawal of the run is another player's). Writes one line per player:
//   TOKEN UID CODE SESSION...
//   wallet_bench_fixture DATA_DIR PLAYERS SESSIONS > players.txt
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/PaymentSessions.hpp"
#include "server/store/Store.hpp"
#include "server/store/WithdrawalCodes.hpp"
#include "server/store/Withdrawals.hpp"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wallet_bench_fixture DATA_DIR PLAYERS SESSIONS\n");
        return 2;
    }
    const long players = std::strtol(argv[2], nullptr, 10);
    const long sessions = std::strtol(argv[3], nullptr, 10);
    if (players <= 0 || players > 1000000 || sessions <= 0 || sessions > server::PaymentSessions::kMostOpen) {
        std::fprintf(stderr, "wallet_bench_fixture: PLAYERS is 1 to 1000000, SESSIONS 1 to %d\n",
                     server::PaymentSessions::kMostOpen);
        return 2;
    }
    spdlog::set_level(spdlog::level::warn);  // stdout carries the players' lines
    server::StoreOptions options;
    options.dataDir = argv[1];
    options.strength = server::Secrets::Strength::Minimal;  // these accounts only ever use their tokens
    server::Store store(options);
    server::Accounts accounts(store);
    store.db().transaction([&] {
        for (long i = 0; i < players; ++i) {
            const auto name = "walletbench" + std::to_string(i);
            // Each from an address of its own: sign-ups are limited per address.
            const auto address = "10." + std::to_string(i / 65536 % 256) + "." + std::to_string(i / 256 % 256) + "." +
                                 std::to_string(i % 256);
            const server::SignupForm form{name,         "bench-password", "Wallet Bench",
                                          "2000-01-01", "5550100",        name + "@example.invalid"};
            const auto start = accounts.startSignup(form, address);
            if (start.refusal || accounts.finishSignup(form, start, store.secrets().hashPassword(form.password)) !=
                                     server::Accounts::SignupOutcome::Created) {
                throw std::runtime_error("sign-up of " + name + " refused");
            }
            const auto login = accounts.finishLogin(name, accounts.startLogin(name, address), true);
            const auto user = login.user->id;
            server::Ledger(store).operatorCredit(user, 100000, "wallet bench", server::Balances::Kind::Winnings);
            server::Withdrawals(store).saveDestination(user, "paytm", "9876543210");
            server::WithdrawalCodes(store).issue(user);
            auto code = store.db().prepare("SELECT text FROM outbox WHERE user_id = ? ORDER BY id DESC LIMIT 1");
            code.bind(1, user);
            code.step();
            const auto text = code.text(0);
            const auto at = text.find("code is ");
            std::printf("%s %lld %s", login.token.c_str(), static_cast<long long>(user),
                        text.substr(at + 8, 6).c_str());
            for (long s = 0; s < sessions; ++s)
                std::printf(" %s", server::PaymentSessions(store).open(user, 1000, "cashfree")->c_str());
            std::printf("\n");
        }
    });
    return 0;
}
