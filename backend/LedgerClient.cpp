#include "backend/LedgerClient.hpp"

#include "backend/AmountText.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/SuccessTest.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebForm;
using platform::WebRequest;

LedgerClient::Request LedgerClient::deduction(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                                              const std::string& tableId) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::deduction),
                            WebForm().add("user_id", uid).add("amount", amount).add("table_id", tableId));
}

LedgerClient::Request LedgerClient::privateDeduction(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                                                     const std::string& tableId) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::privateDeduction),
                            WebForm().add("user_id", uid).add("amount", amount).add("table_id", tableId));
}

LedgerClient::Request LedgerClient::winning(const BackendSettings& settings, const std::string& uid, platform::Money amount,
                                            const std::string& tableId, const std::string& key) {
    return WebRequest::post(
        settings.url(Server::Account, BackendPaths::winning),
        WebForm().add("user_id", uid).add("amount", amount).add("table_id", tableId).add("key", key));
}

std::optional<LedgerAnswer> LedgerClient::read(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    const auto state = answer ? answer->record("status") : std::nullopt;
    if (!state) return std::nullopt;
    LedgerAnswer result;
    result.status = *state;
    result.accepted = success::deduction.passes({}, result.status);
    if (const auto booked = answer->record("amount")) result.booked = AmountText::read(*booked, "booked amount");
    return result;
}

}  // namespace backend
