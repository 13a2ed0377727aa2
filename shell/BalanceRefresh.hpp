#pragma once
// The balance as the server has it, asked when the screen is made, each time it is shown and
// after every deposit, transfer or claim: the total becomes the player's coins and, where the
// answer names them, the three balances become the wallet's and what may be withdrawn.
#include <functional>
#include <memory>
#include <vector>

#include "backend/Balances.hpp"
#include "platform/Component.hpp"
#include "platform/Task.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class BalanceRefresh : public platform::Component {
public:
    backend::APIManager* api = nullptr;
    // Every label that shows the total.
    std::vector<platform::Text*> totals;
    // Told after each refresh (the transfer screen's own label).
    std::vector<std::function<void()>> listeners;

    void OnlineCash();
    int refreshes() const { return number_; }

protected:
    void onEnable() override;

private:
    platform::Task awaitTotal(std::shared_ptr<platform::WebRequest> request);
    int number_ = 0;
};

}  // namespace shell
