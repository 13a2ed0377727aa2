#pragma once
// The game-backend service's requests on the backend's HTTP listener: custom-id login,
// realtime tokens (with the address of the room service, so a client needs only the
// backend's URL), user data, friends and the statistics the server keeps. Requests are URL-encoded forms, as
// the game's web requests send them; answers are JSON objects whose "status" is "True" or
// "False" with a "message". Every request after the login carries its session ticket as a
// bearer token.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/players/PlayerDirectory.hpp"
#include "server/players/PlayerStatistics.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rest/FormFields.hpp"
#include "server/rest/HttpMessage.hpp"
#include "server/store/RateLimit.hpp"

namespace server {

class Store;

// Where clients reach the realtime room service, and the application its tokens are for.
struct RealtimeEndpoint {
    std::string application = "00000000-0000-0000-0000-000000000001";
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: no room service runs beside this backend
};

class GameBackendApi {
public:
    static constexpr std::string_view kPathPrefix = "/gamebackend/";
    // Tokens one client address may be given: each lets a connection into the room service.
    static constexpr int kMaxRealtimeTokensPerAddress = 300;
    static constexpr std::int64_t kRealtimeTokenWindowSeconds = 60;

    GameBackendApi(Store& store, RealtimeEndpoint endpoint);

    static bool owns(std::string_view path) { return path.rfind(kPathPrefix, 0) == 0; }
    HttpResponse handle(const HttpRequest& request, const std::string& path, const FormFields& form);
    void setEndpoint(RealtimeEndpoint endpoint) { endpoint_ = std::move(endpoint); }
    const RealtimeEndpoint& endpoint() const { return endpoint_; }

private:
    HttpResponse login(const FormFields& form, const std::string& address);
    HttpResponse realtimeToken(const std::string& player, const FormFields& form, const std::string& address);
    HttpResponse readUserData(const std::string& player, const FormFields& form);
    HttpResponse updateUserData(const std::string& player, const FormFields& form);
    HttpResponse friends(const std::string& player);
    HttpResponse addFriend(const std::string& player, const FormFields& form);
    HttpResponse removeFriend(const std::string& player, const FormFields& form);
    HttpResponse readStatistics(const std::string& player, const FormFields& form);
    HttpResponse linkAccount(const std::string& player, const FormFields& form);

    Store& store_;
    PlayerDirectory players_;
    PlayerStatistics statistics_;
    RealtimeTokens tokens_;
    RateLimit tokensGiven_;
    RealtimeEndpoint endpoint_;
};

}  // namespace server
