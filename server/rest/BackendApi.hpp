#pragma once
// The game's REST endpoints: accounts, the player record, table plans, entry fees and
// winnings, bot settings, statistics and notifications. Answers keep the shapes and the
// success texts the game reads; identity comes from the bearer token of a login.
#include <cstdint>
#include <optional>
#include <string>

#include "server/rest/FormFields.hpp"
#include "server/rest/HttpMessage.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/Notifications.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

class BackendApi {
public:
    explicit BackendApi(Store& store);

    HttpResponse handle(const HttpRequest& request);

private:
    HttpResponse handleGet(const HttpRequest& request, const std::string& path, const std::string& query);
    HttpResponse handlePost(const HttpRequest& request, const std::string& path);

    HttpResponse login(const HttpRequest& request, const FormFields& form);
    HttpResponse signup(const FormFields& form);
    HttpResponse registerUser(const FormFields& form);
    HttpResponse userInfo(const HttpRequest& request, const std::string& query);
    HttpResponse forgotPassword(const FormFields& form);
    HttpResponse resetPassword(const FormFields& form);
    HttpResponse record(const HttpRequest& request, const std::string& code);
    HttpResponse bettingTables();
    HttpResponse deduction(const HttpRequest& request, const FormFields& form, bool privateTable);
    HttpResponse winning(const HttpRequest& request, const FormFields& form);
    HttpResponse notification(const HttpRequest& request, const FormFields& form);
    HttpResponse botSetting(const char* key, const char* fallback);
    HttpResponse statistics(const HttpRequest& request, const std::string& query);

    std::optional<std::int64_t> caller(const HttpRequest& request);

    Accounts accounts_;
    Ledger ledger_;
    TablePlans plans_;
    Settings settings_;
    Notifications notifications_;
};

}  // namespace server
