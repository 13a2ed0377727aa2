/*
 * Copies the members of a server record into the player's account fields. The three bool readers
 * hand readInOrder a list of keys, each bound to a text or money field, and it fills them in list
 * order until one fails. readShownProfile stands apart, since its values may be missing without
 * making the record incomplete.
 */
#include "backend/AccountFields.hpp"

#include <initializer_list>
#include <utility>
#include <variant>

#include "backend/AmountText.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/WalletClient.hpp"

namespace backend {

namespace {

using Binding = std::pair<const char*, std::variant<std::string*, platform::Money*>>;

// An amount that is not one ends the reading as a missing member does.
bool readInOrder(const JsonAnswer& answer, std::initializer_list<Binding> bindings) {
    // Each value is stored as soon as it is read, and nothing is rolled back. If "online_amount"
    // is missing in readIdentity, Uid and the reference code are already new, while both amounts
    // keep their earlier values and the result is false.
    for (const auto& [key, field] : bindings) {
        auto value = answer.record(key);
        if (!value) return false;
        // The pointer type held by the binding decides the treatment: text is moved in as it came,
        // money must first pass AmountText.
        if (auto* const* text = std::get_if<std::string*>(&field)) {
            **text = std::move(*value);
            continue;
        }
        const auto amount = AmountText::read(*value, key);
        if (!amount) return false;
        *std::get<platform::Money*>(field) = *amount;
    }
    return true;
}

}  // namespace

bool AccountFields::readVersion(const JsonAnswer& answer) {
    return readInOrder(answer, {{"version", &appVersionFromApi}});
}

void AccountFields::readShownProfile(const JsonAnswer& answer) {
    displayName = answer.record("display_name").value_or("");
    avatarId = ProfileChoice::avatarIndex(answer.record("avatar_id").value_or(""));
    // Balances are replaced only when the answer names them, so an answer without them keeps the
    // last known figures. The name above is instead overwritten every time and becomes empty when
    // absent.
    if (auto read = WalletClient::readBalances(answer)) balances = read;
}

bool AccountFields::readIdentity(const JsonAnswer& answer) {
    return readInOrder(answer, {{"uid", &Uid},
                                {"reference_code", &friendrefferalCode},
                                {"online_amount", &onlineAmount},
                                {"offline_amount", &offlineAmount}});
}

bool AccountFields::readProfile(const JsonAnswer& answer) {
    // The order of this list decides what survives a gap: without "paytm", the name, mobile and
    // email are updated and everything from paytmNumber on stays as it was.
    return readInOrder(answer, {{"fullname", &playerName},
                                {"mobile", &mobileNumber},
                                {"email", &emailId},
                                {"paytm", &paytmNumber},
                                {"upi", &upiID},
                                {"bank_name", &bankName},
                                {"ifsc_code", &bankIfscCode},
                                {"account", &accountNumber},
                                {"deposite_amount", &depositAmount},
                                {"withdraw_amount", &withdraw},
                                {"games_won", &gamesWon},
                                {"cash_won", &cashWon}});
}

}  // namespace backend
