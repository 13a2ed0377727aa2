/*
 * Builds the form posts that move coins on the account server and turns the answer bodies into
 * typed results. The request builders put their fields into a WebForm and pair it with a
 * BackendPaths entry on the configured base URL. No state is kept between calls, so the caller
 * holds on to the key and match id it needs to repeat a request. Both readers take their values
 * from the first "result_push" record and give nothing when it has no status.
 */
#include "backend/LedgerClient.hpp"

#include "backend/AmountText.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebForm;
using platform::WebRequest;

namespace {

// Shared by both kinds of fee, so their field names cannot drift apart. The key travels as
// "idempotency_key" here, whereas a winning sends its own as "key".
WebForm feeForm(const std::string& uid, platform::Money amount, const std::string& tableId, const std::string& key) {
    return WebForm().add("user_id", uid).add("amount", amount).add("table_id", tableId).add("idempotency_key", key);
}

// A claim names its match once the room has told it; until then the server takes the oldest.
WebForm& namingMatch(WebForm& form, const std::string& matchId) {
    if (!matchId.empty()) form.add("match_id", matchId);
    return form;
}

}  // namespace

LedgerClient::Request LedgerClient::deduction(const BackendSettings& settings, const std::string& uid,
                                              platform::Money amount, const std::string& tableId,
                                              const std::string& key) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::deduction), feeForm(uid, amount, tableId, key));
}

// Differs from deduction only in its path; the room name travels in the "table_id" field.
LedgerClient::Request LedgerClient::privateDeduction(const BackendSettings& settings, const std::string& uid,
                                                     platform::Money amount, const std::string& roomName,
                                                     const std::string& key) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::privateDeduction),
                            feeForm(uid, amount, roomName, key));
}

LedgerClient::Request LedgerClient::winning(const BackendSettings& settings, const std::string& uid,
                                            platform::Money amount, const std::string& tableId, const std::string& key,
                                            const std::string& matchId) {
    // The form is a named local because namingMatch adds to it in place; with an empty matchId it
    // goes out with these four fields only.
    auto form = WebForm().add("user_id", uid).add("amount", amount).add("table_id", tableId).add("key", key);
    return WebRequest::post(settings.url(Server::Account, BackendPaths::winning), namingMatch(form, matchId));
}

LedgerClient::Request LedgerClient::drawRefund(const BackendSettings& settings, const std::string& uid,
                                               const std::string& tableId, const std::string& matchId) {
    // Neither an amount nor a key is sent, only the player, the table and, when known, the match.
    auto form = WebForm().add("user_id", uid).add("table_id", tableId);
    return WebRequest::post(settings.url(Server::Account, BackendPaths::drawRefund), namingMatch(form, matchId));
}

LedgerClient::Request LedgerClient::videoReward(const BackendSettings& settings, const std::string& uid) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::videoReward), WebForm().add("user_id", uid));
}

// Compares the whole message exactly, so a server text differing by even a full stop makes this
// false and the refusal reads as final.
bool LedgerAnswer::awaitsResult() const {
    return !accepted && (message == "No recorded win to claim" || message == "No recorded draw to refund");
}

std::optional<LedgerAnswer> LedgerClient::read(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    // A body that is not JSON and a record without a status end the same way, as nullopt, which
    // keeps "no usable answer" distinct from a refusal.
    const auto state = answer ? answer->record("status") : std::nullopt;
    if (!state) return std::nullopt;
    LedgerAnswer result;
    result.status = *state;
    result.message = answer->record("message").value_or("");
    result.accepted = success::deduction.passes({}, result.status);
    // Amount and coins are optional: a record holding only status "True" and coins "40" leaves the
    // message empty and booked unset, and reads the balance from "40".
    if (const auto booked = answer->record("amount")) result.booked = AmountText::read(*booked, "booked amount");
    if (const auto coins = answer->record("coins")) result.balance = AmountText::read(*coins, "balance");
    return result;
}

LedgerClient::Request LedgerClient::buyPack(const BackendSettings& settings, const std::string& uid,
                                            std::string_view kind, int pack) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::buyPack),
                            WebForm().add("user_id", uid).add("pack_type", std::string(kind)).add("pack_id", pack));
}

std::optional<PackAnswer> LedgerClient::readPack(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    const auto state = answer ? answer->record("status") : std::nullopt;
    if (!state) return std::nullopt;
    PackAnswer result;
    // The status decides the purchase and is not kept; PackAnswer carries on only the verdict, the
    // message and any balance.
    result.bought = success::packPurchase.passes({}, *state);
    result.message = answer->record("message").value_or("");
    if (const auto coins = answer->record("coins")) result.balance = AmountText::read(*coins, "balance after a pack");
    return result;
}

}  // namespace backend
