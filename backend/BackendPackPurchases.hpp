#pragma once
// Packs bought through the account server, which takes the price once and answers the
// balance; a guest's are bought on the phone, as the base does. Install it as the device's
// match::PackPurchases service.
#include "match/PackPurchases.hpp"

namespace platform {
class Device;
}

namespace backend {

class BackendPackPurchases : public match::PackPurchases {
public:
    explicit BackendPackPurchases(platform::Device& device) : device_(device) {}

    // The answer is awaited by the device's APIManager, which outlives the shop; without one
    // (or without an account) the phone buys on its own.
    void buy(Kind kind, int index, platform::Money price, Done done) override;

private:
    platform::Device& device_;
};

}  // namespace backend
