#pragma once
#include "platform/Component.hpp"

namespace platform {

// Destroys its object a fixed time after it starts (trail particles, effects).
class Lifetime : public Component {
public:
    explicit Lifetime(double seconds) : seconds_(seconds) {}

protected:
    void onStart() override;

private:
    double seconds_;
};

}  // namespace platform
