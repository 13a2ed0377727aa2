/*
 * Passes an answer when either expected text that is not empty matches exactly.
 */
#include "backend/SuccessRule.hpp"

namespace backend {

bool SuccessRule::passes(std::string_view message, std::string_view status) const {
    return (!message_.empty() && message == message_) || (!status_.empty() && status == status_);
}

}  // namespace backend
