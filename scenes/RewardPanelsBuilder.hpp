#pragma once
// The panels about what happened to the player's coins and what he is given: the history in
// three tabs, referrals with the friends who joined, the referral prompt, the daily reward and
// the fortune wheel.
namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform
namespace shell {
class MenuScreen;
}

namespace scenes {

class RewardPanelsBuilder {
public:
    static void build(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);

private:
    static void buildHistory(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildReferrals(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildDailyReward(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
    static void buildWheel(platform::SceneObject& root, shell::MenuScreen& screen, platform::Dialog& dialog);
};

}  // namespace scenes
