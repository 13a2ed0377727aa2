/*
 * Writes the player's coins to the label on enabling and on each update, formatted like the shop's
 * prices.
 */
#include "matchflow/ShopBalance.hpp"

#include "match/MyPlayerData.hpp"
#include "matchflow/PackShop.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"

namespace matchflow {

void ShopBalance::show() { platform::setText(label, PackShop::priceLabel(match::MyPlayerData::GetCoins())); }

}  // namespace matchflow
