/*
 * Runs the chat's connection from a frame pump that the constructor starts on the device.
 * connect() stores the credentials and opens the link; a later pump() sends them once ENet reports
 * the connection, and the service's Authenticated answer decides connected_. Until that is true,
 * sendConnected() turns requests away. onMessage() tells messages apart by type and calls the
 * matching listener if one is set.
 */
#include "platform/realtime/EnetChatClient.hpp"

#include "platform/FramePump.hpp"
#include "platform/Log.hpp"

namespace platform {

EnetChatClient::EnetChatClient(Device& device) : device_(device) {
    // The last callback clears pump_, and the destructor tests it, so stop() is called only while
    // the pointer is still set.
    pump_ = &FramePump::start(
        device_, "EnetChatPump", [this] { pump(); }, [this] { pump_ = nullptr; });
}

EnetChatClient::~EnetChatClient() {
    if (pump_) pump_->stop();
}

bool EnetChatClient::connect(const std::string& host, std::uint16_t port, std::string playerId, std::string token) {
    // open() closes the old connection too, but only disconnect() clears connected_. Without it,
    // requests could pass sendConnected() before the new login is answered.
    disconnect();
    playerId_ = std::move(playerId);
    token_ = std::move(token);
    loginAnswered_ = false;
    return connection_.open(host, port);
}

void EnetChatClient::disconnect() {
    connection_.close();
    connected_ = false;
}

void EnetChatClient::pump() {
    const EnetConnection::Handlers handlers{
        [this] {
            connection_.send(Authenticate{RealtimeServiceKind::Chat, playerId_, token_});
        },
        [this](const ServerMessage& m) { onMessage(m); },
        [this] {
            const bool was = connected_;
            connected_ = false;
            Log::warn(was ? "chat: the connection is lost" : "chat: the service could not be reached");
            // connected_ is false both when the service was never reached and after a refused
            // login. loginAnswered_ separates the two, so a refused login is not reported to
            // onConnected twice; onDisconnected still follows in either case.
            if (!was && !loginAnswered_ && onConnected) onConnected(false, "the chat could not be reached");
            if (onDisconnected) onDisconnected();
        }};
    connection_.service(handlers, static_cast<int>(frameWait_.count()));
}

void EnetChatClient::onMessage(const ServerMessage& message) {
    std::visit(
        [this](const auto& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Authenticated>) {
                loginAnswered_ = true;
                connected_ = m.ok;
                if (!m.ok) Log::warn(cat("chat: the service refused the login: ", m.reason));
                if (onConnected) onConnected(m.ok, m.reason);
            } else if constexpr (std::is_same_v<M, Subscribed>) {
                if (onSubscribed) onSubscribed(m.channel);
            } else if constexpr (std::is_same_v<M, ChannelMessage>) {
                if (onChannelMessage) onChannelMessage(m);
            } else if constexpr (std::is_same_v<M, PrivateMessage>) {
                if (onPrivateMessage) onPrivateMessage(m);
            } else if constexpr (std::is_same_v<M, StatusUpdate>) {
                if (onStatusUpdate) onStatusUpdate(m);
            } else if constexpr (std::is_same_v<M, Refused>) {
                Log::warn(cat("chat: ", m.request, " refused: ", m.reason));
                if (onRefused) onRefused(m.request, m.reason);
            }
        },
        message);
}

// The connection itself accepts messages as soon as open() has made a peer, so this check is what
// holds requests back until the login is accepted.
bool EnetChatClient::sendConnected(const char* what, const ClientMessage& message) {
    if (!connected_) {
        Log::warn(cat("chat: ", what, " refused: not connected"));
        return false;
    }
    return connection_.send(message);
}

bool EnetChatClient::subscribe(std::string channel) {
    return sendConnected("subscribe", Subscribe{std::move(channel)});
}
bool EnetChatClient::unsubscribe(std::string channel) {
    return sendConnected("unsubscribe", Unsubscribe{std::move(channel)});
}
bool EnetChatClient::publish(std::string channel, std::string text) {
    return sendConnected("publish", Publish{std::move(channel), std::move(text)});
}
bool EnetChatClient::sendPrivateMessage(std::string to, std::string text) {
    return sendConnected("private message", SendPrivate{std::move(to), std::move(text)});
}
bool EnetChatClient::setOnlineStatus(ChatStatus status) { return sendConnected("set status", SetStatus{status}); }
bool EnetChatClient::addFriends(std::vector<std::string> players) {
    return sendConnected("follow", Follow{std::move(players)});
}
bool EnetChatClient::removeFriends(std::vector<std::string> players) {
    return sendConnected("unfollow", Unfollow{std::move(players)});
}

}  // namespace platform
