#pragma once
// A backend on loopback with players logged in, for the wallet's endpoints: their tokens and
// ids, the operator's credit of one balance, his view of the outbox, and the balances as the
// refresh answers them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "BackendFixture.hpp"
#include "server/store/Balances.hpp"
#include "server/store/NotificationOutbox.hpp"

namespace testing_support {

struct Player {
    std::string name, token, uid, code;
};

class WalletFixture : public BackendFixture {
protected:
    Player player(const std::string& name) {
        const auto login = newPlayer(name);
        return {name, login.field("token"), login.field("uid"), login.field("my_referral_code")};
    }

    void creditTo(const Player& p, const std::string& amount, server::Balances::Kind balance) {
        server::Store store(operatorOptions());
        ASSERT_EQ(server::Ledger(store)
                      .operatorCredit(std::stoll(p.uid), *platform::MinorUnits::parse(amount), "test", balance)
                      .outcome,
                  server::Ledger::Outcome::Done);
    }

    // deposited, winnings, bonus and the total, as the balance refresh tells them.
    std::string balances(const Player& p) {
        const auto r = get("/public/api/online-amount/user_id=" + p.uid, p.token);
        return r.field("deposited") + " " + r.field("winnings") + " " + r.field("bonus") + " = " +
               r.field("total_amount");
    }

    // The last code the outbox holds for the player, as the operator's `outbox list` shows it.
    std::string codeInOutbox(const Player& p) {
        server::Store store(operatorOptions());
        std::string code;
        for (const auto& message : server::NotificationOutbox(store).list()) {
            std::smatch found;
            if (message.username == p.name && std::regex_search(message.text, found, std::regex("([0-9]{6})")))
                code = found[1];
        }
        return code;
    }

    // A payment page opened and its session's hidden field read from it.
    std::string openPayment(const Player& p, const std::string& amount) {
        const auto page = get("/cashfree/pay.php?name=A%20B&email=a%40b.test&number=1&amount=" + amount, p.token);
        std::smatch found;
        if (!std::regex_search(page.body, found, std::regex("name=\"session\" value=\"([0-9a-f]+)\""))) return "";
        return found[1];
    }
};

}  // namespace testing_support
