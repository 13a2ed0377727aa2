/*
 * Builds the requests for a player's record, statistics and pictures, and reads the first two
 * answers into typed results. It keeps no state: the caller sends the returned request and, once
 * it is done, hands the same request to the matching reader. The readers take the whole request
 * rather than its body because the HTTP status or failure decides part of the outcome.
 */
#include "backend/RecordClient.hpp"

#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/SuccessRule.hpp"
#include "platform/Log.hpp"
#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebRequest;

RecordClient::Request RecordClient::record(const BackendSettings& settings, const std::string& referralCode) {
    return WebRequest::get(settings.url(Server::Account, BackendPaths::playerRecord) +
                           platform::percentEncode(referralCode));
}

RecordAnswer RecordClient::readRecord(const WebRequest& request) {
    RecordAnswer answer;
    // Tested before the body is parsed, so a 401 that carries JSON is not taken for a record.
    if (request.status() == kSessionRefused) {
        answer.outcome = RecordAnswer::Outcome::SessionEnded;
        return answer;
    }
    answer.record = JsonAnswer::parse(request.body());
    if (answer.record) {
        answer.outcome = RecordAnswer::Outcome::Read;
    } else if (request.status() == 0) {
        answer.outcome = RecordAnswer::Outcome::Unreachable;
    }
    // An answer with a non-zero status and no JSON falls through to here with the default outcome,
    // Unreadable.
    return answer;
}

RecordClient::Request RecordClient::statistics(const BackendSettings& settings, const std::string& referralCode) {
    const auto query =
        platform::cat(BackendPaths::statistics, "?my_referral_code=", platform::percentEncode(referralCode));
    return WebRequest::get(settings.url(Server::Plans, query));
}

std::optional<PlayerStatistics> RecordClient::readStatistics(const WebRequest& request) {
    if (request.failed()) return std::nullopt;
    // Read as flat text with its opening brackets kept.
    const FlatAnswer flat(request.body(), FlatAnswer::Brackets::KeepOpening);
    PlayerStatistics stats;
    stats.status = flat.value("status");
    stats.accepted = success::statistics.passes({}, stats.status);
    // A refusal still returns its status text, with the counts left empty.
    if (!stats.accepted) return stats;
    stats.gamesPlayed = flat.value("game_played_count");
    stats.twoPlayerWins = flat.value("two_player_count");
    stats.fourPlayerWins = flat.value("four_player_count");
    return stats;
}

RecordClient::Request RecordClient::picture(const BackendSettings& settings, const std::string& address) {
    return WebRequest::picture(address.starts_with('/') ? settings.url(Server::Account, address) : address);
}

}  // namespace backend
