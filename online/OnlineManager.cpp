/*
 * Signs the player in to the game backend, uses the token it hands out to connect the room service
 * and the chat, and prepares and starts matches. Login() moves stage_ from Idle through LoggingIn
 * to LoggedIn; the connections made afterwards rely on the device_, playerServiceId_ and
 * authToken_ stored on the way. Friends and invitations hang on the chat: statuses are followed
 * only once both the friend list and the chat subscription are there. Starting a match fills the
 * empty seats, loads the game scene and, for an online match, asks for the entry fee.
 * DisconnectFromService() returns stage_ to Idle so that another login can begin.
 */
#include "online/OnlineManager.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "match/CoinLedger.hpp"
#include "match/GameBackend.hpp"
#include "match/GameManager.hpp"
#include "match/MyPlayerData.hpp"
#include "match/rules/MatchEvents.hpp"
#include "matchflow/StaticGameVariablesController.hpp"
#include "online/GameBackendClient.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/realtime/EnetChatClient.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"

namespace online {

using match::GameManager;
using platform::cat;
using platform::Log;

namespace {

// Accepts a piece only if from_chars consumes all of it: "12" gives 12, while "", "12x", " 12" and
// a number too large for int are refused. A minus sign is accepted, so callers check the range
// themselves. After a refusal out may already be changed, as "12x" leaves 12 in it.
bool parseNumber(std::string_view piece, int& out) {
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    return !piece.empty() && ec == std::errc{} && ptr == end;
}

// Numbers below ten are padded to two digits, giving "avatar_01" up to "avatar_09" and then
// "avatar_10". The order matters to computerPicture(), which drops the last entry.
std::vector<platform::Sprite> scenesAvatarList() {
    std::vector<platform::Sprite> names;
    for (int i = 1; i <= matchflow::StaticGameVariablesController::kAvatarCount; ++i)
        names.push_back(cat(i < 10 ? "avatar_0" : "avatar_", i));
    return names;
}

// A version-4 GUID from the system's random source: the identity must differ between
// phones, which a seeded game generator does not promise.
std::string newGuid() {
    std::random_device source;
    std::array<unsigned char, 16> bytes{};
    for (auto& b : bytes) b = static_cast<unsigned char>(source() & 0xff);
    // The upper half of byte 6 becomes 4, the version, and the top two bits of byte 8 become 10,
    // the variant. For example 0xab turns into 0x4b in byte 6, and 0xff into 0xbf in byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 hex
        // digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        text += hex;
    }
    return text;
}

// Strips spaces only; tabs and line breaks stay. Text made of nothing but spaces gives an empty
// string. For " ab " the first kept position is 1 and the last is 2, so two characters are taken.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

OnlineManager::OnlineManager() = default;

// Defined where EnetChatClient.hpp is included, so the chat client held by chat_ is a complete
// type when it is destroyed.
OnlineManager::~OnlineManager() = default;

// The first call creates the id and stores it; later calls return the stored one, so the backend
// is given the same custom ID at every login. If the preference is lost, the next login uses a new
// identity.
std::string OnlineManager::deviceIdentity(platform::Device& device) {
    auto& prefs = device.preferences();
    if (prefs.hasKey(kDeviceIdentityKey)) return prefs.getString(kDeviceIdentityKey);
    auto id = newGuid();
    prefs.setString(kDeviceIdentityKey, id);
    return id;
}

// Null before the first login, and also when the device's RealtimeClient is some other
// implementation. Callers must check for it.
platform::EnetRealtimeClient* OnlineManager::realtime() const {
    if (!device_) return nullptr;
    return dynamic_cast<platform::EnetRealtimeClient*>(device_->findService<platform::RealtimeClient>());
}

bool OnlineManager::isInMaster() const {
    const auto* client = realtime();
    return client && client->isInMaster();
}

bool OnlineManager::isInLobby() const {
    const auto* client = realtime();
    return client && client->isInLobby();
}

// An attempt still under way counts as reachable, unlike in isInMaster().
bool OnlineManager::realtimeReachable() const {
    const auto* client = realtime();
    return client && (client->isInMaster() || client->isConnecting());
}

void OnlineManager::Login(const match::DeploymentSettings& settings, std::string accountToken) {
    // A call during a login, or after a successful one, is ignored. Only a failed login or
    // DisconnectFromService() brings the stage back to Idle.
    if (stage_ != Stage::Idle) return;
    loginError_.clear();
    auto& device = platform::Device::current();
    device_ = &device;
    // On a retry settings refers to settings_ itself, so this assigns the object to itself. The
    // token arrives by value, so moving it empties only the parameter.
    settings_ = settings;
    accountToken_ = std::move(accountToken);
    stage_ = Stage::LoggingIn;
    const auto identity = deviceIdentity(device);
    device.service<match::GameBackend>().loginWithCustomId(
        settings_.BackendTitleID, identity, true,
        [this, &device](bool ok, const std::string& error, const std::string& playerId) {
            if (ok) return onGameBackendLogin(device, playerId);
            // Back to Idle first, so that retryLogin() is possible again, even from within
            // onLoginFailed.
            stage_ = Stage::Idle;
            Log::error(cat("Error logging in player with custom ID: ", error));
            // The stored text is never empty after a failure, whereas onLoginFailed receives the
            // backend's own text, which may be.
            loginError_ = error.empty() ? "the game service did not answer" : error;
            ++loginFailures_;
            if (onLoginFailed) onLoginFailed(error);
        });
}

// Works only after an earlier Login(), which stored the device and the settings. The scope makes
// that device current, because Login() asks for Device::current().
void OnlineManager::retryLogin() {
    if (stage_ != Stage::Idle || !device_) return;
    platform::Device::Scope scope(*device_);
    // The account's session rides again, or the retried login would link nobody.
    Login(settings_, accountToken_);
}

// For a player who is logged in but has lost the room service. It asks for a new token rather than
// reusing authToken_, and the answer rebuilds the chat connection as well as the room connection.
void OnlineManager::reconnect() {
    if (stage_ != Stage::LoggedIn || !device_) return;
    auto* client = realtime();
    if (client && (client->isInMaster() || client->isConnecting())) return;
    Log::info("realtime: connecting again");
    platform::Device::Scope scope(*device_);
    GetRealtimeToken(*device_);
}

// While a login is still in progress neither branch does anything, since reconnect() requires
// LoggedIn.
void OnlineManager::connectAgain() {
    if (stage_ == Stage::Idle) return retryLogin();
    reconnect();
}

// The player id is stored before the token is requested, because both the room and the chat
// connection log in with playerServiceId_. Linking and reading user data are started without
// waiting for their answers.
void OnlineManager::onGameBackendLogin(platform::Device& device, const std::string& playerId) {
    stage_ = Stage::LoggedIn;
    playerServiceId_ = playerId;
    // The service id is this player's seat id and realtime nickname on every phone.
    GameManager::Instance().localPlayerId = playerId;
    Log::info(cat("game backend: logged in as ", playerId));
    CheckIfFirstTitleLogin(playerId);
    linkToAccount(device);
    GetRealtimeToken(device);
}

// Sent at once after the login, long before a match can start and pay its fee.
void OnlineManager::linkToAccount(platform::Device& device) {
    if (accountToken_.empty()) return;  // a guest plays on the phone and wins nothing online
    device.service<match::GameBackend>().linkAccount(accountToken_, [](bool ok, const std::string& error) {
        if (ok) return Log::info("game backend: player linked to the account");
        Log::error(cat("game backend: the player could not be linked to the account, so no win can be paid: ", error));
    });
}

// Run after every login, so a new account's user data is set up before anything reads it.
void OnlineManager::CheckIfFirstTitleLogin(const std::string& playerId) {
    platform::Device::current().service<match::GameBackend>().getUserData(
        playerId, [](bool ok, const std::string& error, const match::GameBackend::Values& data) {
            // On an error the record stays as it was. Treating a failed read as a first login
            // would overwrite an existing player's data with initial values.
            if (!ok) return Log::error(cat("Data updated error ", error));
            auto& record = GameManager::Instance().myPlayerData;
            // The record the match shows of the player (statistics, packs) is the one read here.
            if (data.count(std::string(match::MyPlayerData::TitleFirstLoginKey))) {
                record = match::MyPlayerData(match::MyPlayerData::Map(data.begin(), data.end()));
                return;
            }
            Log::info("First login for this title. Set initial data");
            const auto initial = match::MyPlayerData::InitialUserData(false);
            // The local record is replaced before the update is issued, so the match sees the
            // initial values without waiting for the backend. Whether the key is present decides
            // this branch, not its value.
            record = match::MyPlayerData(match::MyPlayerData::Map(initial.begin(), initial.end()));
            record.UpdateUserData(initial);
        });
}

void OnlineManager::GetRealtimeToken(platform::Device& device) {
    device.service<match::GameBackend>().getRealtimeToken(
        trimmed(settings_.RealtimeAppID),
        [this, &device](bool ok, const std::string& error, const match::GameBackend::RealtimeToken& token) {
            if (!ok) return Log::error(cat("realtime token refused: ", error));
            // Without a usable host and port neither rooms nor chat are connected, but the player
            // stays logged in.
            if (token.host.empty() || token.port <= 0)
                return Log::warn("game backend: the token answer names no room service; staying offline");
            // Stored first, because both connect calls below read authToken_.
            authToken_ = token.token;
            Log::info("Get player data request!!");
            connectToRealtime(token.host, token.port);
            connectToChat(device, token.host, token.port);
        });
}

void OnlineManager::connectToRealtime(const std::string& host, int port) {
    auto* client = realtime();
    // Only the room connection ends here; the caller goes on to connect the chat.
    if (!client) return Log::info("realtime: this device plays rooms over another transport");
    client->setBackgroundTimeout(kBackgroundTimeoutLong);
    // The handlers are installed before connect(), so no event of the new connection can come too
    // early for them. realtimeLost_ is set by a disconnect and cleared by a successful connection
    // or a sign-out; a refused connection leaves it alone.
    client->onConnected = [this, client](bool ok, const std::string&) {
        if (!ok) return;
        Log::info("Connected to master");
        realtimeLost_ = false;
        client->joinLobby();
    };
    client->onJoinedLobby = [] { Log::info("Joined lobby"); };
    client->onDisconnected = [this] {
        Log::info("realtime: disconnected from the room service");
        // Lost, or never reached (its handshake lost on a bad network): tried again either way,
        // or the phone would stay out of every room until the next login.
        realtimeLost_ = true;
    };
    client->connect(host, static_cast<std::uint16_t>(port), playerServiceId_, authToken_);
}

// Builds a new client for each token. What was known over the old connection is dropped first, so
// followFriends() registers the whole friend list again.
void OnlineManager::connectToChat(platform::Device& device, const std::string& host, int port) {
    chatSubscribed_ = false;
    forgetFriendStatus();
    chat_ = std::make_unique<platform::EnetChatClient>(device);
    auto* chat = chat_.get();
    chat->onDisconnected = [this] {
        chatSubscribed_ = false;
        forgetFriendStatus();
    };
    // The steps follow one another: connecting leads to the subscription, and the subscription to
    // the online status and the friends. The handlers hold a plain pointer to the client that owns
    // them, which avoids a cycle of ownership.
    chat->onConnected = [chat](bool ok, const std::string& reason) {
        if (!ok) return Log::warn(cat("chat: the service refused the login: ", reason));
        chat->subscribe(std::string(kInvitationsChannel));
    };
    chat->onSubscribed = [this, chat](const std::string& channel) {
        if (channel != kInvitationsChannel) return;
        chatSubscribed_ = true;
        chat->setOnlineStatus(platform::ChatStatus::Online);
        followFriends();
    };
    chat->onPrivateMessage = [this](const platform::PrivateMessage& m) { OnPrivateMessage(m.sender, m.text); };
    chat->onStatusUpdate = [this](const platform::StatusUpdate& u) {
        // Every status other than Online is stored as false.
        online_[u.player] = u.status == platform::ChatStatus::Online;
    };
    chat->connect(host, static_cast<std::uint16_t>(port), playerServiceId_, authToken_);
}

// Ends the session from the outside in: first the room, then the connection, the backend session
// and the chat, and last the data kept here. device_ and settings_ remain, so retryLogin() still
// works afterwards, but with the account token gone it logs in as a guest.
void OnlineManager::DisconnectFromService() {
    if (!device_) return;  // never signed in: nothing to end
    device_->service<platform::RealtimeClient>().leaveRoom();
    // If disconnecting runs the onDisconnected handler, realtimeLost_ becomes true, which is why
    // that flag is cleared further down and not before.
    if (auto* client = realtime()) client->disconnect();
    if (auto* backend = dynamic_cast<GameBackendClient*>(device_->findService<match::GameBackend>()))
        backend->forgetSession();
    chat_.reset();
    chatSubscribed_ = false;
    playerServiceId_.clear();
    {
        platform::Device::Scope scope(*device_);
        GameManager::Instance().localPlayerId.clear();
    }
    authToken_.clear();
    accountToken_.clear();
    stage_ = Stage::Idle;
    // Nothing is lost any more, so the reconnect loop ends.
    realtimeLost_ = false;
    invitations_.clear();
    friends_.clear();
    forgetFriendStatus();
    alreadyGotFriends_ = friendsRequested_ = friendsStale_ = false;
}

// Reads tag, name, payout and room, separated by ";". The last two fields are taken from the end
// because a name may contain ";" itself: after the tag, "Al;Bo;50;room7" gives the name "Al;Bo",
// payout 50 and room "room7". Anything malformed yields nullopt, never a half-filled invitation.
std::optional<OnlineManager::Invitation> OnlineManager::readInvitation(const std::string& sender,
                                                                       std::string_view text) {
    const auto fields = match::rules::splitFields(text, ';');
    if (fields.size() < 4 || fields.front() != kInvitationTag) return std::nullopt;
    // The payout and the room are the last two fields; whatever lies between is the name.
    Invitation invitation;
    invitation.senderId = sender;
    const auto room = fields.back();
    if (!parseNumber(fields[fields.size() - 2], invitation.payout) || invitation.payout < 0) return std::nullopt;
    // The room name comes from another phone, so it must be non-empty, within kMaxRoomNameBytes
    // and free of control characters. The cast to unsigned matters where char is signed: without
    // it the bytes of a non-ASCII name would be negative and be refused.
    if (room.empty() || room.size() > kMaxRoomNameBytes) return std::nullopt;
    for (char c : room)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    invitation.room = std::string(room);
    // Puts the name back together from field 1 up to the third from the end. With five fields that
    // is 1 and 2, joined again by ";".
    for (std::size_t i = 1; i + 2 < fields.size(); ++i) {
        if (i > 1) invitation.senderName += ';';
        invitation.senderName += fields[i];
    }
    return invitation;
}

// The message must be the payout and the room joined by ";", since readInvitation() expects them
// as the last two fields. False means that nothing was sent because the chat is down, or that the
// chat client reported a failure.
bool OnlineManager::challengeFriend(const std::string& id, const std::string& message) {
    if (!chat_ || !chat_->isConnected()) {
        Log::warn("chat: not connected; the invitation is not sent");
        return false;
    }
    // A ";" in the name would shift the fields on phones that read them by position.
    auto name = GameManager::Instance().nameMy;
    std::replace(name.begin(), name.end(), ';', ',');
    GameManager::Instance().invitationID = id;
    Log::info(cat("Send invitation to: ", id));
    return chat_->sendPrivateMessage(id, cat(kInvitationTag, ";", name, ";", message));
}

void OnlineManager::OnPrivateMessage(const std::string& sender, const std::string& message) {
    if (sender == playerServiceId_) return;
    // A cheap filter for other private messages. The tag may stand anywhere here, but
    // readInvitation() insists on it as the first field, so a message that merely mentions it ends
    // in the warning below.
    if (message.find(kInvitationTag) == std::string::npos) return;
    auto invitation = readInvitation(sender, message);
    if (!invitation) return Log::warn(cat("chat: an invitation from ", sender, " could not be read"));
    // Nothing of the player's own stake changes until he accepts.
    std::erase_if(invitations_, [&](const Invitation& waiting) { return waiting.senderId == sender; });
    // The sender's earlier invitation is already gone, so each sender has at most one waiting and
    // a repeat does not push out somebody else's. When the queue is full the oldest makes room.
    if (invitations_.size() >= kMostInvitations) invitations_.pop_front();
    invitations_.push_back(std::move(*invitation));
}

// Hands out the oldest invitation and removes it, so it is offered once. Nullopt means none is
// waiting.
std::optional<OnlineManager::Invitation> OnlineManager::takeInvitation() {
    if (invitations_.empty()) return std::nullopt;
    auto first = std::move(invitations_.front());
    invitations_.pop_front();
    return first;
}

// Keeps one request under way at a time. A list already read is reused unless reload is set; a
// reload asked for during a request is remembered in friendsStale_ and carried out when the answer
// arrives.
void OnlineManager::GetServiceFriends(bool reload) {
    if (!device_ || (alreadyGotFriends_ && !reload)) return;
    if (friendsRequested_) {
        // The answer on its way may predate the change that asks for this read.
        friendsStale_ = friendsStale_ || reload;
        return;
    }
    friendsRequested_ = true;
    friendsStale_ = false;
    Log::info("game backend: reading the friend list");
    device_->service<match::GameBackend>().getFriends(
        [this](bool ok, const std::string& error, const std::vector<match::GameBackend::Friend>& list) {
            // Cleared before anything else, or the repeated read at the end would be taken for a
            // second request and stopped. A failed read keeps the previous list.
            friendsRequested_ = false;
            if (!ok) {
                Log::error(cat("game backend: the friend list could not be read: ", error));
            } else {
                Log::info(cat("Friends count: ", list.size()));
                friends_ = list;
                alreadyGotFriends_ = true;
                ++friendsLoaded_;
                followFriends();
            }
            if (friendsStale_) GetServiceFriends(true);
        });
}

// A new chat connection follows nobody yet, and a lost one tells nothing more: no status is
// known until the service tells it again.
void OnlineManager::forgetFriendStatus() {
    // With followed_ empty, the next followFriends() sees a difference and registers all friends
    // again.
    followed_.clear();
    online_.clear();
}

// The chat tells the status of the friends it follows; the previous ones are let go.
void OnlineManager::followFriends() {
    // Called both when the friend list arrives and when the chat is subscribed. Whichever comes
    // first finds the other half lacking, and the second call does the work.
    if (!chat_ || !chatSubscribed_) return;
    std::vector<std::string> ids;
    for (const auto& f : friends_) ids.push_back(f.playerId);
    // The comparison includes order, so the same friends in another order are removed and added
    // again.
    if (ids == followed_) return;
    if (!followed_.empty()) chat_->removeFriends(followed_);
    if (!ids.empty()) chat_->addFriends(ids);
    followed_ = std::move(ids);
}

bool OnlineManager::isOnline(const std::string& playerId) const {
    // Uses find() rather than indexing, so asking about an unknown player adds no entry. Unknown
    // counts as offline.
    const auto at = online_.find(playerId);
    return at != online_.end() && at->second;
}

void OnlineManager::addFriend(const std::string& playerId, const match::GameBackend::Done& done) {
    // These refusals reach done before addFriend() returns, while the backend's verdict comes
    // through its callback. Callers must be ready for both.
    const auto refuse = [&](const char* why) {
        if (done) done(false, why);
    };
    if (!device_) return refuse("not signed in to the game service");
    if (playerId.empty()) return refuse("No such player");
    if (playerId == playerServiceId_) return refuse("A player cannot be his own friend");
    device_->service<match::GameBackend>().addFriend(playerId, [this, done](bool ok, const std::string& error) {
        if (ok) {
            Log::info("Added friend successfully");
            // The reload is requested before done runs, but its answer may still be on the way, so
            // done cannot count on the new friend being in friends_.
            GetServiceFriends(true);
        } else {
            Log::error(cat("Error adding friend: ", error));
        }
        if (done) done(ok, error);
    });
}

void OnlineManager::removeFriend(const std::string& playerId, const match::GameBackend::Done& done) {
    if (!device_) {
        if (done) done(false, "not signed in to the game service");
        return;
    }
    // The id and done are captured by copy, because the references passed in may be gone when the
    // answer comes.
    device_->service<match::GameBackend>().removeFriend(
        playerId, [this, playerId, done](bool ok, const std::string& error) {
            if (ok) {
                Log::info(cat("game backend: ", playerId, " is no longer a friend"));
                GetServiceFriends(true);
            } else {
                Log::error(cat("game backend: the friend could not be removed: ", error));
            }
            if (done) done(ok, error);
        });
}

// Draws the computer players' dice and the pauses between their moves. It also marks the match as
// played with computers, so calling it changes the GameManager.
match::rules::DiceScript OnlineManager::drawBotScript() {
    auto& gm = GameManager::Instance();
    auto& random = platform::Device::current().random();
    gm.isPlayingWithComputer = true;

    match::rules::DiceScript script;
    script.values = match::rules::drawComputerScript(random, gm.isHard, kScriptLength);
    // The pauses scale with the turn time but their lower bound is at least 1.5. With playerTime
    // 20, low is 2.0 and high is 2.5.
    const float low = std::max(gm.playerTime / 10.f, 1.5f);
    const float high = gm.playerTime * 0.125f;
    script.delays.reserve(kScriptLength);
    for (int i = 0; i < kScriptLength; ++i) script.delays.push_back(random.range(low, high));
    return script;
}

// Writes the script as dice values, a ";" and then the delays, each list separated by commas, such
// as "6,3;2.1,2.4". extractBotMoves() reads this form on the receiving side. The script is only
// returned; botDiceValues and botDelays are not set here.
std::string OnlineManager::generateBotMoves() {
    const auto script = drawBotScript();
    std::string text;
    for (std::size_t i = 0; i < script.values.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(script.values[i]);
    }
    text += ';';
    // Delays are written with "." whatever the locale, in the shortest form that reads back
    // exactly: the script travels between phones, which must all read the same numbers.
    for (std::size_t i = 0; i < script.delays.size(); ++i) {
        if (i > 0) text += ',';
        text += cat(script.delays[i]);
    }
    // The level is checked first so that the long text is not copied into a message nobody will
    // see.
    if (Log::enabled(platform::LogLevel::Debug)) Log::debug(cat("BotMoves   ", text));
    return text;
}

// The same draw as generateBotMoves(), but stored directly for a match on this device, with no
// text in between.
void OnlineManager::drawBotMoves() {
    auto script = drawBotScript();
    auto& gm = GameManager::Instance();
    gm.botDiceValues = std::move(script.values);
    gm.botDelays = std::move(script.delays);
}

bool OnlineManager::extractBotMoves(std::string_view data) {
    auto& gm = GameManager::Instance();
    auto script = match::rules::parseDiceScript(data);
    // The GameManager is changed only after the whole text has been accepted, so a refused script
    // leaves the previous one in place. Refusing an empty list also guarantees the first value
    // that the log line below reads.
    if (!script || script->values.empty()) {
        Log::warn("bot script refused: it is not 'values;delays' of dice values 1-6 and non-negative decimal delays");
        return false;
    }
    gm.botDiceValues = std::move(script->values);
    gm.botDelays = std::move(script->delays);
    Log::debug(
        cat("botDiceValues   ", gm.botDiceValues[0], " 1  ", gm.botDiceValues.size() > 1 ? gm.botDiceValues[1] : 0));
    return true;
}

// Resolved through the current device, so a caller outside that device's scope has to enter it
// first.
OnlineManager& OnlineManager::instance() { return platform::Device::current().service<OnlineManager>(); }

// Takes the list by value because it removes entries from it. Returns an empty sprite if no
// picture is left.
platform::Sprite OnlineManager::computerPicture(std::vector<platform::Sprite> avatars) {
    // Started from the menu the game scene is not loaded yet: the scene's own list then.
    if (avatars.empty()) avatars = scenesAvatarList();
    // The last picture is never given to a computer, and neither is the player's own, so an
    // opponent cannot be mistaken for him.
    avatars.pop_back();
    std::erase(avatars, GameManager::Instance().avatarMy);
    const int count = static_cast<int>(avatars.size());
    // The result is used as an index, so the integer range must stay below count.
    return count >= 1 ? avatars[platform::Device::current().random().range(0, count)] : platform::Sprite{};
}

// Gives every opponent seat still empty an id, a picture and a name; seats already taken are left
// alone.
void OnlineManager::fillEmptySeats(const std::string& namePrefix) {
    auto& gm = GameManager::Instance();
    gm.requiredPlayers = match::seatsFor(gm.type);
    Log::info(cat("Required Player    ", gm.requiredPlayers));
    std::vector<platform::Sprite> avatars;
    if (auto* shared = matchflow::StaticGameVariablesController::find()) avatars = shared->avatars;
    // The local player is counted in requiredPlayers but has no slot, so four players mean slots 0
    // to 2. The second condition keeps the index inside the array.
    for (int i = 0; i <= gm.requiredPlayers - 2 && i < static_cast<int>(gm.opponentsIDs.size()); ++i) {
        if (gm.opponentsIDs[i] && !gm.opponentsIDs[i]->empty()) continue;
        gm.opponentsAvatars[i] = computerPicture(avatars);
        gm.opponentsIDs[i] = match::rules::computerSeatId(i);
        // The number follows the seat, not the count of computers: if a person holds slot 0, the
        // first computer sits in slot 1 and gets number 2.
        gm.opponentsNames[i] = cat(namePrefix, i + 1);
    }
}

// isLocalMultiplayer must be set before LoadGameScene(), which would otherwise charge an entry
// fee. Drawing the script marks the match as played with computers.
void OnlineManager::PlayofflineMode() {
    auto& gm = GameManager::Instance();
    gm.isLocalMultiplayer = true;
    drawBotMoves();
    fillEmptySeats("Computer ");
    LoadGameScene();
}

// For people sharing one device, so no dice script is drawn. The seats still receive computer seat
// ids; the names and isPlayingWithComputer set this match apart.
void OnlineManager::PlayOfflineWithReal() {
    auto& gm = GameManager::Instance();
    gm.isPlayingWithComputer = false;
    gm.isLocalMultiplayer = true;
    fillEmptySeats("Player ");
    LoadGameScene();
}

void OnlineManager::LoadGameScene() {
    auto& gm = GameManager::Instance();
    auto& device = platform::Device::current();
    gm.GameScene = kGameScene;
    // A second call for the same match stops here, so the scene is loaded once and the fee is
    // asked for once.
    if (gm.gameSceneStarted) return;
    device.loadScene(gm.GameScene);
    gm.gameSceneStarted = true;
    if (!gm.isLocalMultiplayer) payEntryFee(device, gm.table);
}

void OnlineManager::payEntryFee(platform::Device& device, const match::TableChoice& table) {
    // Numbers each request so that its answer can be matched to the match it was meant for.
    const int match = ++feesAsked_;
    device.service<match::CoinLedger>().DeductCoins(table, [this, &device, match](bool booked) {
        if (!booked) leaveUnpaidMatch(device, match);
    });
}

// Nobody plays a paid match unpaid: the room is left and the menu says why. A refusal that
// comes after the match was left (or another began) leaves nothing.
void OnlineManager::leaveUnpaidMatch(platform::Device& device, int match) {
    // The ledger's answer may arrive while another device is current, so this one is made current
    // before the GameManager is used.
    platform::Device::Scope scope(device);
    auto& gm = GameManager::Instance();
    // If the fee of match 1 is refused after match 2 has asked for its own, match is 1 and
    // feesAsked_ is 2, so the running match goes on undisturbed.
    if (match != feesAsked_ || !gm.gameSceneStarted) {
        return Log::warn("the entry fee of a match already left could not be paid");
    }
    Log::warn("the entry fee could not be paid; leaving the match");
    gm.leftMatchReason = kUnpaidFeeReason;
    // The room is left before the match data is reset and the menu loaded, so this player does not
    // linger in it while already back in the menu.
    device.service<platform::RealtimeClient>().leaveRoom();
    gm.roomOwner = false;
    gm.resetAllData();
    device.loadScene(kMenuScene);
}

}  // namespace online
