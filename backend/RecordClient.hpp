#pragma once
// The player's record on the backend: the record itself (by referral code), the statistics
// of the statistics panel and the record's pictures; each request built here and its answer
// read into a typed result.
#include <memory>
#include <optional>
#include <string>

#include "backend/JsonAnswer.hpp"

namespace platform {
class WebRequest;
}

namespace backend {

class BackendSettings;

struct RecordAnswer {
    enum class Outcome {
        Read,          // a record came
        SessionEnded,  // the server no longer knows the session
        Unreachable,   // no answer arrived
        Unreadable,    // an answer that is not a record
    };
    Outcome outcome = Outcome::Unreadable;
    std::optional<JsonAnswer> record;
};

struct PlayerStatistics {
    bool accepted = false;
    std::string status;
    std::string gamesPlayed, twoPlayerWins, fourPlayerWins;
};

class RecordClient {
public:
    using Request = std::shared_ptr<platform::WebRequest>;
    // The HTTP status of a request whose session the server does not know.
    static constexpr long kSessionRefused = 401;

    static Request record(const BackendSettings& settings, const std::string& referralCode);
    static RecordAnswer readRecord(const platform::WebRequest& request);

    static Request statistics(const BackendSettings& settings, const std::string& referralCode);
    // Nothing when no answer arrived.
    static std::optional<PlayerStatistics> readStatistics(const platform::WebRequest& request);

    // A record names the server's own pictures by their path, others by their whole URL.
    static Request picture(const BackendSettings& settings, const std::string& address);
};

}  // namespace backend
