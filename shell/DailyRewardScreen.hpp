#pragma once
// The daily reward: seven days of amounts, one claim a day of the player's own calendar, paid
// by the server as bonus. The server says which day is claimed next and whether today was.
#include <array>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace shell {

class DailyRewardScreen : public MoneyScreen {
public:
    static constexpr int kDays = 7;
    // Shown until the server's own amounts arrive.
    static constexpr std::array<int, kDays> kCoins{50, 500, 600, 700, 800, 900, 10000};

    struct Day {
        platform::Image* picture = nullptr;
        platform::Text* label = nullptr;
        platform::Text* amount = nullptr;
        platform::SceneObject* claimedMark = nullptr;
    };
    std::array<Day, kDays> RewardObjs{};
    platform::Button* RewardButton = nullptr;
    platform::Text* status = nullptr;

    void claim();
    const backend::RewardsState& state() const { return state_; }

protected:
    void onEnable() override;

private:
    void show();
    backend::RewardsState state_;
};

}  // namespace shell
