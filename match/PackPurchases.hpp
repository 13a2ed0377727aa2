#pragma once
// Buying a chat or emoji pack for coins. This base is the phone on its own, as a guest plays:
// the price comes off the shown balance at once. The account server's client derives from
// it, and there the server takes the price (once) and says what the balance is.
// A device service: device.service<PackPurchases>().
#include <functional>
#include <string>
#include <string_view>

#include "platform/money/Money.hpp"

namespace match {

class PackPurchases {
public:
    enum class Kind { Chat, Emoji };
    struct Answer {
        bool bought = false;
        std::string message;  // for the player, when the pack was not bought
    };
    using Done = std::function<void(const Answer&)>;
    static constexpr std::string_view kNotEnoughCoins = "You do not have enough coins for this pack.";

    virtual ~PackPurchases() = default;
    // `index` is the shop's (an emoji pack's shop index), `price` what the shop shows; done
    // is called once, perhaps before buy returns.
    virtual void buy(Kind kind, int index, platform::Money price, Done done);
    static std::string_view kindName(Kind kind) { return kind == Kind::Chat ? "chat" : "emoji"; }
};

}  // namespace match
