#pragma once
// A friend challenged at a table: the private room made for the challenge gets its code
// from the service a moment later, and only then can the invitation name it. Sends
// "INVITE_TO_PLAY_PRIVATE;name;payout;code" (the room's payout, as every invitation) once the room is there; a search
// that ends first drops the challenge.
#include <cstdint>
#include <string>

#include "platform/Component.hpp"

namespace online {

class FriendChallenge : public platform::Component {
public:
    // Called once the private room for the challenge is asked for.
    void begin(const std::string& friendId, std::int64_t payout);
    bool pending() const { return !friendId_.empty(); }
    // Whether the last challenge's invitation went out.
    bool sent() const { return sent_; }

protected:
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    std::string friendId_;
    std::int64_t payout_ = 0;
    bool sent_ = false;
};

}  // namespace online
