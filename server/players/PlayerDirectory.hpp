#pragma once
// The game-backend service's players in the store: custom-id logins that create the
// player, session tickets, user data with public and private entries (the entries of a
// player's wins answered from his recorded matches) and friend lists. Every input is checked
// here, where it enters the store.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/store/RateLimit.hpp"

namespace server {

class Store;

class PlayerDirectory {
public:
    static constexpr std::int64_t kSessionSeconds = std::int64_t{24} * 60 * 60;
    static constexpr std::size_t kMaxKeyBytes = 64;
    static constexpr std::size_t kMaxValueBytes = 4096;
    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::size_t kMaxFriends = 500;
    // New players one client address may make: a flood of them would hold every place of the
    // room service with their tokens. A device makes one, and logs in with it again later.
    static constexpr int kMaxNewPlayersPerAddress = 100;
    static constexpr std::int64_t kNewPlayerWindowSeconds = 60;

    struct Login {
        std::string playerId;
        std::string sessionTicket;  // shown once; only its digest is kept
        bool created = false;
    };
    struct Entry {
        std::string value;
        bool isPublic = true;
    };
    struct Friend {
        std::string playerId;
        std::string displayName;  // the friend's public "PlayerName", "" when he has none
    };
    enum class LoginRefusal { Malformed, NoSuchPlayer, TooManyNewPlayers };
    using Values = std::map<std::string, std::string>;

    explicit PlayerDirectory(Store& store)
        : store_(store), newPlayers_(store, {"new_player", kMaxNewPlayersPerAddress, kNewPlayerWindowSeconds}) {}

    // Finds the device's player, or with create makes him, counted against the client's address.
    std::variant<Login, LoginRefusal> login(std::string_view titleId, std::string_view customId, bool create,
                                            std::string_view address);
    std::optional<std::string> playerForTicket(std::string_view ticket);
    bool exists(std::string_view playerId);

    // What `reader` may see of `owner`'s data: everything of his own, only public entries of
    // others; the entries of his wins are always the recorded ones.
    Values userData(std::string_view owner, std::string_view reader);
    // The refusal, or nothing when every value was stored; an entry the server keeps is refused.
    std::optional<std::string> updateUserData(std::string_view player, const Values& values, bool isPublic);

    std::vector<Friend> friends(std::string_view player);
    std::optional<std::string> addFriend(std::string_view player, std::string_view friendId);
    // Takes friendId off player's own list; nobody else's list is touched.
    std::optional<std::string> removeFriend(std::string_view player, std::string_view friendId);

    static bool validPlayerId(std::string_view id);
    static bool validKey(std::string_view key);

private:
    std::string newPlayerId();

    Store& store_;
    RateLimit newPlayers_;
};

}  // namespace server
