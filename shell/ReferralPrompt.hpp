#pragma once
// The prompt that asks a player for a friend's referral code, until he says he has none.
#include <functional>
#include <string>

#include "platform/Component.hpp"

namespace platform {
class InputField;
}

namespace shell {

class ReferralPrompt : public platform::Component {
public:
    static constexpr const char* isUserSeenThisDisplay = "isUserSeenThisDisplay";
    static constexpr const char* referralCodeString = "RefferalCode";

    platform::SceneObject* ReferralScreen = nullptr;
    platform::InputField* Code = nullptr;
    platform::SceneObject* AlertObj = nullptr;
    // Where a typed code goes to be claimed.
    std::function<void(const std::string&)> claim;

    // Shows the prompt unless the player declined it.
    void offer();
    bool declined() const;
    void EnterCode();
    void NotInterested();
};

}  // namespace shell
