/*
 * Checks the shown balance, then refuses or takes the price, and answers before returning.
 * Recording the pack is not done here.
 */
#include "match/PackPurchases.hpp"

#include "match/MyPlayerData.hpp"
#include "platform/Log.hpp"

namespace match {

void PackPurchases::buy(Kind kind, int index, platform::Money price, Done done) {
    // A balance equal to the price is enough.
    if (MyPlayerData::GetCoins() < price) {
        platform::Log::info(
            platform::cat("not enough coins for ", kindName(kind), " pack ", index, " of ", price.text()));
        return done({false, std::string(kNotEnoughCoins)});
    }
    MyPlayerData::addCoinsRequest(-price);
    done({true, {}});
}

}  // namespace match
