#include "match/MyPlayerData.hpp"

#include "platform/Random.hpp"

namespace match {

MyPlayerData MyPlayerData::computerPlayer(platform::Random& random) {
    Map m;
    m[std::string(GamesPlayedKey)] = std::to_string(random.range(500, 1000));
    m[std::string(TwoPlayerWinsKey)] = std::to_string(random.range(1, 250));
    m[std::string(FourPlayerWinsKey)] = std::to_string(random.range(1, 250));
    m[std::string(TotalEarningsKey)] = std::to_string(100LL * random.range(10000, 50000));
    m[std::string(CoinsKey)] = std::to_string(100LL * random.range(1, 10000));
    return MyPlayerData(std::move(m));
}

std::optional<std::string> MyPlayerData::value(std::string_view key) const {
    if (!data) return std::nullopt;
    auto it = data->find(key);
    if (it == data->end()) return std::nullopt;
    return it->second;
}

}  // namespace match
