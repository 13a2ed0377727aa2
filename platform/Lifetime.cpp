/*
 * Hands the destroy call and the delay to invoke in onStart.
 */
#include "platform/Lifetime.hpp"

#include "platform/Device.hpp"

namespace platform {

void Lifetime::onStart() {
    invoke("expire", seconds_, [this] { device().destroy(object()); });
}

}  // namespace platform
