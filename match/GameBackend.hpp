#pragma once
// The game-backend service as the match sees it: the player's user data and statistics.
// This base records each request and answers at once with success; the client of the
// real service derives from it.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace match {

class GameBackend {
public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    using Values = std::map<std::string, std::string>;

    struct UserDataUpdate {
        Values values;
        bool publicPermission = true;
    };
    struct StatisticUpdate {
        std::string name;
        int value = 0;
    };

    virtual ~GameBackend() = default;
    virtual void updateUserData(const Values& values, bool publicPermission, const Done& done) {
        userDataUpdates.push_back({values, publicPermission});
        if (done) done(true, {});
    }
    virtual void updatePlayerStatistic(const std::string& name, int value, const Done& done) {
        statistics.push_back({name, value});
        if (done) done(true, {});
    }

    std::vector<UserDataUpdate> userDataUpdates;
    std::vector<StatisticUpdate> statistics;
};

}  // namespace match
