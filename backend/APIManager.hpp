#pragma once
// The account requests of the login screen: login, sign-up, guest play, password reset and
// logout, the player record, the table list, the entry fee and winning of a match, the bot
// settings and the statistics panel. Each operation returns at once; its request and answer
// run as a timed sequence of this component and end with it.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/AccountClient.hpp"
#include "backend/AccountFields.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/LoginStep.hpp"
#include "backend/MenuWidgets.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/RecordClient.hpp"
#include "backend/RequestSender.hpp"
#include "backend/TablesClient.hpp"
#include "match/CoinLedger.hpp"
#include "match/DeploymentSettings.hpp"
#include "match/MatchTypes.hpp"
#include "platform/Component.hpp"
#include "platform/money/Money.hpp"

namespace platform {
class DownloadedPictures;
class Preferences;
class SceneObject;
class WebRequest;
}  // namespace platform

namespace match {
class GameManager;
}

namespace backend {

class JsonAnswer;

class APIManager : public platform::Component {
public:
    // Preference keys: the saved login, the session token the server gave at login, and the guest account.
    static constexpr std::string_view kLoginKey = "Logintoken";
    static constexpr std::string_view kSessionKey = RequestSender::kSessionKey;
    static constexpr std::string_view kGuestKey = "guest";
    static constexpr std::string_view kCoinsKey = "coins";
    static constexpr std::string_view kGuestStartCoins = "500";
    static constexpr std::string_view kMenuScene = "MenuScene";
    static constexpr int kMenuBuildIndex = 1;
    // Where the record's pictures are kept once fetched; "0" in the record means none.
    static constexpr const char* kAdharFrontSlot = "adharFront";
    static constexpr const char* kAdharBackSlot = "adharBack";
    static constexpr const char* kPancardSlot = "pancard";
    static constexpr const char* kProfileSlot = "profile";
    static constexpr std::string_view kNoPicture = "0";
    static constexpr std::string_view kUnreachable = "Cannot reach the server. Check your connection and try again.";
    static constexpr std::string_view kNoSense = "The server's answer could not be read. Try again later.";
    // A statistic the server did not give.
    static constexpr std::string_view kNoFigure = "-";
    static constexpr double kRegisterDoneSeconds = 2.0;
    static constexpr double kDelayForLoadingSeconds = 3.0;
    static constexpr int kAdultAge = 18;
    static constexpr std::string_view kNoSuchDate = "Enter your real date of birth: day, month and year.";
    // A result claim refused for want of the room's record is asked again after 1, 2, 4 ... s,
    // at most a minute apart, for as long as a match may still run: the winner of a four-seat
    // match finishes first, and the match is recorded only when the others have finished too.
    static constexpr double kResultClaimFirstWaitSeconds = 1.0;
    static constexpr double kResultClaimLongestWaitSeconds = 60.0;
    static constexpr double kResultClaimPatienceSeconds = 1800.0;
    // A fee that gets no answer the server gave (no connection, a 5xx) is sent again with its
    // key, at most kFeeResends times, after 1, 2 and 4 s.
    static constexpr int kFeeResends = 3;
    static constexpr double kFeeFirstWaitSeconds = 1.0;
    static constexpr int kAvatarCount = ProfileChoice::kAvatars;
    // The account the profile editor keeps its choice for: the login name of the player.
    const std::string& profileAccount() const { return profileAccount_; }

    BackendSettings settings;
    // Signed in to the account server (the menu is about to open): the online start-up
    // (game-backend identity, room service) follows, told the account's session.
    std::function<void(const match::DeploymentSettings&, const std::string& accountSession)> onSignedIn;
    // The account's session ends (a logout, a switch of user): the online session ends with it,
    // before the next account signs in.
    std::function<void()> onSignedOut;
    // The online manager's splash: it outlives the scenes and covers a change of scene.
    platform::SceneObject* onlineSplashCanvas = nullptr;
    std::string appVersion = "1.0";
    // Today's date for the age check; the phone's clock unless a test sets it.
    std::function<std::chrono::year_month_day()> today;

    // Shared by all requests: the last URL built and the last answer's status and message.
    std::string url;
    std::string status;
    std::string results;
    std::string userName;
    std::string playerImageUrl;
    // Table id and key sent with fees and winnings.
    std::string tablevalue;
    std::string tableKey = "1";
    platform::Money bettingValue;
    int age = 0;
    std::vector<TableEntry> twoPlayerBetting;
    std::vector<TableEntry> fourPlayerBetting;

    // Each account flow reports what the login screen shows as steps to the attached view.
    // True when the login request went out.
    bool OnLoginBtnClick(std::string username, std::string password);
    void OnRegisterBtnClick(SignUpForm form);
    void GuestLogin();
    void ResetPassword(std::string email);
    void OnChangePasswordBtnClick(std::string email, std::string otp, std::string password, std::string confirm);
    void LogOut();
    // Back from the sign-up's success panel to the login panel (the login screen's timer).
    void RegisterDone();
    // The login path's loading page and splash go (the login screen's timer).
    void Delayforloading();
    // Shows the online manager's splash.
    void ShowOnlineSplash();
    void GetPlayerData();
    // Reads the balance from the player's record again, for a screen that shows it as it opens;
    // a guest's balance is the phone's and nothing is asked.
    void RefreshBalance();
    // The balance a server's answer gave after it moved coins (a reward, a purchase) or the
    // wallet read it.
    void takeBookedBalance(platform::Money balance);
    // The menu's notification button: back to the menu with the record's pictures fetched again.
    void OnBtn();
    void OnMyProfile();
    void Betting();
    using Booked = match::CoinLedger::Booked;
    // A listed table's entry fee at `tablevalue`; `done` hears once whether it was booked.
    void DeductCoins(platform::Money amount, Booked done = {});
    // A private room's fee, a whole number of coins, booked against the room's name, which the
    // match's winning and refund then name as their table.
    void DeductPrivateRoomCoins(platform::Money amount, std::string roomName, Booked done = {});
    void AddCoins(platform::Money amount);
    // A drawn match: the server returns this player's fee of the current table (`amount`).
    void RefundEntryFee(platform::Money amount);
    // The table plans arrived (or failed): the lists are as they will stay until the next request.
    std::function<void()> onTablesRead;
    void BotDifficulty();
    void BotMatch();
    // False for a guest, who has no statistics: nothing is asked.
    bool PlayerStats();

    // Requests sent and not yet answered (or abandoned with their sequence).
    int requestsInFlight() const { return inFlight_; }
    // The login screen takes the flows' steps while it exists; the menu hands over its
    // widgets, and the record is shown on them at once.
    void attach(LoginView& view);
    void detach(const LoginView& view);
    void attach(MenuWidgets& widgets);
    void detach(const MenuWidgets& widgets);

private:
    // Counts a request from its sending until the sequence reading it is gone, whether it
    // ended or was ended with this component.
    class InFlight {
    public:
        explicit InFlight(int& count) : count_(&count) { ++count; }
        InFlight(InFlight&& other) noexcept : count_(other.count_) { other.count_ = nullptr; }
        InFlight& operator=(InFlight&&) = delete;
        ~InFlight() {
            if (count_) --*count_;
        }

    private:
        int* count_;
    };
    struct Sent {
        std::shared_ptr<platform::WebRequest> request;
        InFlight counted;
    };

    platform::Preferences& preferences() const;
    match::GameManager& game() const;
    AccountFields& account() const;
    platform::DownloadedPictures& pictures() const;
    bool isGuest() const;
    void moveGuestCoins(platform::Money change);
    void report(const LoginStep& step);
    void setLoading(bool shown);
    // A form's message after the player acted: the older messages go.
    void refuseTyped(LoginStep::Place place, std::string_view message);
    // Shows what is known of the record on the menu's widgets.
    void showRecord();
    void showPicture(platform::SceneObject* widget, const std::string& url, std::string_view slot);
    void showDocument(platform::SceneObject* widget, const std::string& url, std::string_view slot);
    void chooseAvatar();
    // The avatar drawn for a player who never chose one stays his: an account's is saved on
    // the server, a guest's on this phone.
    void keepDrawnAvatar();
    platform::Task avatarKept(Sent sent, int avatar);
    void loadMenu();
    std::string profileAccount_;
    Sent send(std::shared_ptr<platform::WebRequest> request);
    bool adult(const SignUpForm& form);

    bool startAccountRequest();
    static std::string_view messageOf(const AccountAnswer& answer, std::string_view otherwise);
    void offerRecordRetry(std::string_view why);
    platform::Task loginAnswer(Sent sent);
    bool readLoginRecord(const JsonAnswer& answer);
    platform::Task signupAnswer(Sent sent, std::string username);
    platform::Task forgotAnswer(Sent sent);
    platform::Task resetAnswer(Sent sent);
    platform::Task recordAnswer(Sent sent);
    bool readRecord(const JsonAnswer& answer);
    void forgetSavedLogin();
    void forgetRecord();
    platform::Task notificationRefresh(Sent sent);
    // Fetches the record's pictures one after another, then shows the full name again.
    platform::Task fetchPictures(JsonAnswer answer);
    platform::Task fetchPicture(std::string url, std::string slot);
    platform::Task bettingAnswer(Sent sent);
    void useTables(TablePlans plans);
    void endServerSession();
    platform::Task logoutAnswer(Sent sent);
    void endOnlineSession();
    // Sends a fee (one key for all its sendings) until the server answers it or the resends are spent.
    platform::Task feePayment(std::function<std::shared_ptr<platform::WebRequest>()> request, platform::Money amount,
                              Booked done);
    // The balance is what the server answers after it booked, else it moves by what was booked;
    // false when it booked nothing.
    bool applyMovement(const platform::WebRequest& request, platform::Money change);
    // An answer read after a booking may hold the balance before it: only a reading that no
    // booking overtook is shown.
    platform::Task balanceAnswer(Sent sent, int bookingsWhenAsked);
    // A winning or a draw's refund, asked again while the room service has not recorded the result.
    platform::Task resultClaim(std::function<std::shared_ptr<platform::WebRequest>()> request, platform::Money change);
    platform::Task botAnswer(Sent sent, std::string key);
    platform::Task statsAnswer(Sent sent);

    // Stand-ins while no screen is attached, so the flows never test for one.
    struct NoLoginView final : LoginView {
        void showStep(const LoginStep&) override {}
    };
    NoLoginView noLogin_;
    MenuWidgets noMenu_;
    LoginView* login_ = &noLogin_;
    MenuWidgets* menu_ = &noMenu_;
    bool accountBusy_ = false;
    bool keepingAvatar_ = false;
    int inFlight_ = 0;
    int bookings_ = 0;
};

}  // namespace backend
