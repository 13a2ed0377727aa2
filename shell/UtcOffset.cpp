/*
 * Converts the system's current local offset from seconds to whole minutes, so 19800 gives 330; a
 * failed conversion gives 0.
 */
#include "shell/UtcOffset.hpp"

#include <ctime>

namespace shell {

int UtcOffset::minutesNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace shell
