/*
 * Reads the table list element by element into one set of plans, and fetches the settings of the
 * computer players. readTable adds to the plans and tells read whether to go on, so the tables
 * gathered before a bad element are kept.
 */
#include "backend/TablesClient.hpp"

#include "backend/AmountText.hpp"
#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/JsonAnswer.hpp"
#include "platform/Log.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

namespace {

// Answers false when the element ends the list.
bool readTable(const JsonAnswer& answer, std::size_t index, TablePlans& plans) {
    const auto id = answer.resultPush(index, "table_id");
    const auto type = answer.resultPush(index, "betting type");
    if (!id || !type) return false;
    // Set before the type and the amounts are checked, so a skipped or unreadable element also
    // leaves its id here.
    plans.lastTableId = *id;
    const bool two = *type == "2";
    // Another type, such as "3", is passed over and the reading goes on, unlike a missing id or
    // type, which ends it.
    if (!two && *type != "4") return true;
    // The space at the end belongs to the key; without it the lookup would ask for a different
    // field.
    const auto fee = AmountText::read(answer.resultPush(index, "betting value ").value_or(""), "entry fee");
    const auto win = AmountText::read(answer.resultPush(index, "winning amount").value_or(""), "winning amount");
    if (!fee || !win) {
        platform::Log::warn(platform::cat("backend: table ", *id, " has no readable fee or winning amount"));
        return false;
    }
    const match::Betting table(two ? match::BettingType::TwoPlayer : match::BettingType::FourPlayer, *fee, *win);
    const auto text = [&](const char* key) { return answer.resultPush(index, key).value_or(""); };
    plans.tables.push_back({*id, table, text("game_date"), text("game_start_time"), text("game_end_time")});
    // Bound to index 0: when that element is skipped, first stays empty even if tables follow.
    if (index == 0) plans.first = plans.tables.back();
    return true;
}

}  // namespace

std::shared_ptr<platform::WebRequest> TablesClient::request(const BackendSettings& settings) {
    return platform::WebRequest::get(settings.url(Server::Account, BackendPaths::betting));
}

TablePlans TablesClient::read(std::string_view body) {
    TablePlans plans;
    const auto answer = JsonAnswer::parse(body);
    // A body that does not parse yields empty plans, the same as an empty list.
    for (std::size_t i = 0; answer && i < answer->resultPushCount(); ++i)
        if (!readTable(*answer, i, plans)) break;
    return plans;
}

std::shared_ptr<platform::WebRequest> TablesClient::botSetting(const BackendSettings& settings, std::string_view key) {
    // Any key other than "difficulty" asks for the winning setting.
    const auto path = key == "difficulty" ? BackendPaths::botDifficulty : BackendPaths::botWinning;
    return platform::WebRequest::get(settings.url(Server::Plans, path));
}

std::optional<std::string> TablesClient::readBotSetting(std::string_view body, std::string_view key) {
    const auto answer = JsonAnswer::parse(body);
    return answer ? answer->record(key) : std::nullopt;
}

}  // namespace backend
