#pragma once
// The game-backend service as the game sees it: the custom-id login, the realtime token
// (with the address of the room service), user data and friends. Every answer
// comes through a callback, from a frame step of the device. This base records each
// request and answers at once with success; online/GameBackendClient talks to the real
// service, and tests keep this base as their double.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace match {

class GameBackend {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    using Values = std::map<std::string, std::string>;

    struct RealtimeToken {
        std::string token;
        std::string host;  // where the room service listens; "" when the backend did not say
        int port = 0;
    };
    struct Friend {
        std::string playerId;
        std::string displayName;
    };
    using LoginDone = std::function<void(bool ok, const std::string& error, const std::string& playerId)>;
    using TokenDone = std::function<void(bool ok, const std::string& error, const RealtimeToken& token)>;
    using DataDone = std::function<void(bool ok, const std::string& error, const Values& data)>;
    using FriendsDone = std::function<void(bool ok, const std::string& error, const std::vector<Friend>& friends)>;

    struct UserDataUpdate {
        Values values;
        bool publicPermission = true;
    };

    virtual ~GameBackend() = default;

    virtual void loginWithCustomId(const std::string& titleId, const std::string& /*customId*/, bool /*create*/,
                                   const LoginDone& done) {
        calls.push_back("login " + titleId);
        if (done) done(true, {}, recordedPlayerId);
    }
    virtual void getRealtimeToken(const std::string& application, const TokenDone& done) {
        calls.push_back("token " + application);
        if (done) done(true, {}, RealtimeToken{});
    }
    // An empty player id reads the player's own data (private entries included).
    virtual void getUserData(const std::string& playerId, const DataDone& done) {
        calls.push_back("get data " + playerId);
        if (done) done(true, {}, Values{});
    }
    virtual void updateUserData(const Values& values, bool publicPermission, const Done& done) {
        userDataUpdates.push_back({values, publicPermission});
        if (done) done(true, {});
    }
    virtual void getFriends(const FriendsDone& done) {
        calls.push_back("friends");
        if (done) done(true, {}, {});
    }
    virtual void addFriend(const std::string& playerId, const Done& done) {
        calls.push_back("add friend " + playerId);
        if (done) done(true, {});
    }
    // Takes a player off this player's own friend list.
    virtual void removeFriend(const std::string& playerId, const Done& done) {
        calls.push_back("remove friend " + playerId);
        if (done) done(true, {});
    }
    // Links this player to the backend account whose session token is given, so the
    // account is paid for the matches the room service saw this player win.
    virtual void linkAccount(const std::string& /*accountToken*/, const Done& done) {
        calls.push_back("link account");
        if (done) done(true, {});
    }

    std::vector<std::string> calls;
    std::vector<UserDataUpdate> userDataUpdates;
    std::string recordedPlayerId = "0000000000000001";
};

}  // namespace match
