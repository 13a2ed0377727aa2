/*
 * Checks and masks payout details by plain character tests, with no state and no lookup, so a text
 * that passes has the right shape but may still name no real account.
 */
#include "server/store/PayoutDestination.hpp"

#include <algorithm>
#include <cctype>

namespace server {

namespace {
// True for an empty text, so callers pair it with a length check.
bool digits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool alnum(char c) { return letter(c) || (c >= '0' && c <= '9'); }
}  // namespace

bool PayoutDestination::validMobile(std::string_view text) { return text.size() == 10 && digits(text); }

bool PayoutDestination::validUpi(std::string_view text) {
    const auto at = text.find('@');
    // The part before the first @ must be 2 to 64 bytes long; a second @ falls into the bank part,
    // which takes letters only, and fails there.
    if (at == std::string_view::npos || at < 2 || at > 64) return false;
    const auto name = text.substr(0, at), bank = text.substr(at + 1);
    const bool nameOk =
        std::all_of(name.begin(), name.end(), [](char c) { return alnum(c) || c == '.' || c == '_' || c == '-'; });
    return nameOk && bank.size() >= 2 && bank.size() <= 32 && std::all_of(bank.begin(), bank.end(), letter);
}

bool PayoutDestination::validBankName(std::string_view text) {
    return text.size() >= 2 && text.size() <= 64 && letter(text.front()) &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return alnum(c) || c == ' ' || c == '.' || c == '&' || c == '-'; });
}

// Four letters of the bank, a zero, and six letters or digits of the branch.
bool PayoutDestination::validIfsc(std::string_view text) {
    // The length test comes first because the rest reads fixed positions, which a shorter text
    // lacks.
    return text.size() == 11 &&
           std::all_of(text.begin(), text.begin() + 4, [](char c) { return c >= 'A' && c <= 'Z'; }) && text[4] == '0' &&
           std::all_of(text.begin() + 5, text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool PayoutDestination::validAccount(std::string_view text) {
    return text.size() >= 9 && text.size() <= 18 && digits(text);
}

std::string PayoutDestination::maskTail(std::string_view text) {
    // Four characters or fewer would be shown whole, so they are all starred; "9876543210" becomes
    // "******3210".
    if (text.size() <= 4) return std::string(text.size(), '*');
    return std::string(text.size() - 4, '*') + std::string(text.substr(text.size() - 4));
}

std::string PayoutDestination::maskUpi(std::string_view text) {
    const auto at = text.find('@');
    if (at == std::string_view::npos) return maskTail(text);
    // The min keeps a one-letter name from taking the @ twice: "j@okbank" gives "j***@okbank". The
    // number of stars is fixed, so it does not tell the name's length.
    return std::string(text.substr(0, std::min<std::size_t>(2, at))) + "***" + std::string(text.substr(at));
}

}  // namespace server
