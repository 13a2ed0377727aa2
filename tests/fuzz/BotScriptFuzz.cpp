// The computer seats' dice script read from the room: any text is refused whole or gives
// dice values of 1 to 6 and delays that are finite and not negative; a refusal keeps the
// script the phone had.
#include <cmath>
#include <cstdint>

#include "FuzzInput.hpp"
#include "match/GameManager.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Device& phone = []() -> platform::Device& {
        platform::Log::setConsole(false);
        platform::Log::setLevel(platform::LogLevel::Off);
        static platform::Device device;
        return device;
    }();
    platform::Device::Scope scope(phone);
    auto& gm = match::GameManager::Instance();
    gm.botDiceValues = {3};
    gm.botDelays = {0.5f};
    online::OnlineManager reader;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!reader.extractBotMoves(text)) {
        FUZZ_CHECK(gm.botDiceValues == std::vector<int>{3});
        return 0;
    }
    FUZZ_CHECK(!gm.botDiceValues.empty());
    for (int value : gm.botDiceValues) FUZZ_CHECK(value >= 1 && value <= 6);
    for (float delay : gm.botDelays) FUZZ_CHECK(std::isfinite(delay) && delay >= 0);
    return 0;
}
