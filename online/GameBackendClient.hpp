#pragma once
// The device's game-backend service over HTTP: form requests to the backend's
// "/gamebackend/" paths, JSON answers, the session ticket of the login sent as a bearer
// token with every later request. Install it as the device's match::GameBackend service.
// Answers reach their callbacks from the device's frame step. The ticket and the tokens
// live in memory only and never reach the log.
#include <memory>
#include <string>
#include <vector>

#include "match/GameBackend.hpp"

namespace platform {
class Device;
class FramePump;
class WebForm;
class WebRequest;
}  // namespace platform

namespace online {

class GameBackendClient : public match::GameBackend {
public:
    // baseUrl: the backend server, such as "http://127.0.0.1:8080".
    GameBackendClient(platform::Device& device, std::string baseUrl);
    ~GameBackendClient() override;
    GameBackendClient(const GameBackendClient&) = delete;
    GameBackendClient& operator=(const GameBackendClient&) = delete;

    void loginWithCustomId(const std::string& titleId, const std::string& customId, bool create,
                           const LoginDone& done) override;
    void getRealtimeToken(const std::string& application, const TokenDone& done) override;
    void getUserData(const std::string& playerId, const DataDone& done) override;
    void updateUserData(const Values& values, bool publicPermission, const Done& done) override;
    void getFriends(const FriendsDone& done) override;
    void addFriend(const std::string& playerId, const Done& done) override;
    void removeFriend(const std::string& playerId, const Done& done) override;
    void linkAccount(const std::string& accountToken, const Done& done) override;

    // The player of this phone changes (a logout, a switch of user): the ticket is forgotten and
    // the answers still on their way belong to nobody now, so they are dropped unheard.
    void forgetSession();

    bool loggedIn() const { return !sessionTicket_.empty(); }
    const std::string& playerId() const { return playerId_; }

    struct Answer;

private:
    using Handler = std::function<void(const Answer&)>;
    struct Pending {
        std::shared_ptr<platform::WebRequest> request;
        Handler handler;
    };
    void send(const std::string& name, const platform::WebForm& form, Handler handler);
    void sendForDone(const std::string& what, const std::string& name, const platform::WebForm& form, const Done& done);
    bool refuseLoggedOut(const std::string& what, const std::function<void(const std::string&)>& fail);
    void pump();

    platform::Device& device_;
    std::string baseUrl_;
    platform::FramePump* pump_ = nullptr;
    std::vector<Pending> pending_;
    std::string sessionTicket_;
    std::string playerId_;
};

}  // namespace online
