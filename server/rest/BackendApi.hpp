#pragma once
// The game's REST endpoints: accounts, the player record, table plans, entry fees,
// winnings and draw refunds, bot settings, statistics and notifications, the about text, the
// other games and the video reward; the wallet's are WalletApi's. Answers keep the shapes and the
// success texts the game reads; identity comes from the bearer token of a login. Answers
// that hash a password are deferred: the hashing runs on a worker thread, every use of the
// store stays on the thread that calls handle() and the deferred answers' finish.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/PlayerStatistics.hpp"
#include "server/rest/FormFields.hpp"
#include "server/rest/GameBackendApi.hpp"
#include "server/rest/HttpMessage.hpp"
#include "server/rest/WalletApi.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Documents.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/Notifications.hpp"
#include "server/store/OtherGames.hpp"
#include "server/store/Profiles.hpp"
#include "server/store/Settings.hpp"
#include "server/store/Store.hpp"
#include "server/store/TablePlans.hpp"

namespace server {

class BackendApi {
public:
    explicit BackendApi(Store& store, RealtimeEndpoint realtime = {});

    // The game-backend service's requests share this listener.
    GameBackendApi& gameBackend() { return gameBackend_; }
    // Which match a game-backend player sits in (the room service's answer): an entry fee is
    // taken only for a recorded match its payer sits in. Without it no fee is taken.
    using MatchOfPlayer = std::function<std::optional<std::string>(const std::string& playerId)>;
    void setMatchOfPlayer(MatchOfPlayer matchOf) { matchOfPlayer_ = std::move(matchOf); }
    // Told the computer players' settings each time a phone reads them.
    using ComputerPlayersSeen = std::function<void(const Settings::ComputerPlayers&)>;
    void setComputerPlayersSeen(ComputerPlayersSeen seen) { computerPlayersSeen_ = std::move(seen); }

    HttpAnswer handle(const HttpRequest& request);

    // The fees the last request booked (or answered again under their key): once they are
    // durable the rooms are told, since a match waits for its payers' fees before it begins.
    struct BookedFee {
        std::string matchId;
        std::string playerId;
    };
    std::vector<BookedFee> takeBookedFees() { return std::exchange(bookedFees_, {}); }
    static constexpr std::size_t kMaxIdempotencyKeyBytes = 64;

    // The identity documents' upload carries three pictures of at most 2 MB as Base64 in a
    // URL-encoded form, where each Base64 character may travel as a three-byte escape; every
    // other path keeps the usual cap.
    static constexpr std::string_view kKycUploadPath = "/public/api/kyc-upload";
    static constexpr std::size_t kBase64PictureBytes = 4 * ((Documents::kMaxPictureBytes + 2) / 3);
    static constexpr std::size_t kKycUploadBodyBytes = kBase64PictureBytes * 3 * 3 + 4096;
    static std::size_t bodyLimitFor(std::string_view path);

private:
    HttpResponse handleGet(const HttpRequest& request, const std::string& path, const std::string& query);
    HttpAnswer handlePost(const HttpRequest& request, const std::string& path);

    HttpAnswer login(const HttpRequest& request, const FormFields& form);
    HttpResponse loginAnswer(const Accounts::Login& result);
    HttpAnswer signup(const HttpRequest& request, const FormFields& form);
    HttpAnswer registerUser(const HttpRequest& request, const FormFields& form);
    HttpAnswer createAccount(const SignupForm& fields, const std::string& address,
                             std::function<HttpResponse(Accounts::SignupOutcome)> answerFor);
    HttpResponse userInfo(const HttpRequest& request, const std::string& query);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse forgotPassword(const FormFields& form);
    HttpAnswer resetPassword(const FormFields& form);
    HttpResponse record(const HttpRequest& request, const std::string& code);
    HttpResponse bettingTables();
    HttpResponse deduction(const HttpRequest& request, const FormFields& form, bool privateTable);
    HttpResponse winning(const HttpRequest& request, const FormFields& form);
    HttpResponse drawRefund(const HttpRequest& request, const FormFields& form);
    HttpResponse notification(const HttpRequest& request, const FormFields& form);
    HttpResponse computerLevel();
    HttpResponse botSetting(const char* key, const char* fallback);
    HttpResponse statistics(const HttpRequest& request, const std::string& query);
    HttpAnswer kycUpload(const HttpRequest& request, const FormFields& form);
    HttpResponse document(const HttpRequest& request, std::string_view rest);
    HttpResponse avatarList();
    HttpResponse fetchAvatar(const HttpRequest& request, std::string_view id);
    HttpResponse updateProfile(const HttpRequest& request, const FormFields& form);
    HttpResponse buyPack(const HttpRequest& request, const FormFields& form);
    HttpResponse aboutText();
    HttpResponse gameList();
    HttpResponse videoReward(const HttpRequest& request, const FormFields& form);
    // The caller's own id when the form's user_id names him; else the refusal to answer.
    std::variant<std::int64_t, HttpResponse> owner(const HttpRequest& request, const FormFields& form);

    std::optional<std::int64_t> caller(const HttpRequest& request);
    // The recorded match, not over, that the player sits in.
    std::optional<MatchRecords::Record> seatedMatch(const std::string& playerId);
    PlayerStatistics::Figures recordedFigures(std::int64_t user);
    // Why the fee does not fit the table of the match; nothing when it fits.
    std::optional<std::string_view> feeMisfit(const MatchRecords::Record& match, bool privateTable, std::int64_t amount,
                                              std::string_view tableId);
    HttpResponse settledAnswer(std::int64_t user, std::string_view kind, const FormFields& form,
                               std::string_view success, std::string_view none);

    Accounts accounts_;
    Ledger ledger_;
    TablePlans plans_;
    Settings settings_;
    Notifications notifications_;
    Documents documents_;
    Profiles profiles_;
    OtherGames otherGames_;
    GameBackendApi gameBackend_;
    WalletApi wallet_;
    MatchResults results_;
    MatchRecords records_;
    PlayerStatistics statistics_;
    MatchOfPlayer matchOfPlayer_;
    ComputerPlayersSeen computerPlayersSeen_;
    std::vector<BookedFee> bookedFees_;
};

}  // namespace server
