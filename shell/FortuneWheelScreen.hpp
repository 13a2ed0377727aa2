#pragma once
// The fortune wheel: its sectors as the server lists them, a free turn by the server's timer,
// and a spin that comes to rest on the sector the server drew; what it pays is bonus.
#include <optional>
#include <string>
#include <vector>

#include "backend/WalletClient.hpp"
#include "shell/MoneyScreen.hpp"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace shell {

class FortuneWheelScreen : public MoneyScreen {
public:
    static constexpr double kSpinSeconds = 4.0;
    static constexpr float kFullTurns = 1800;  // five turns before the sector

    // The angle sector `index` of `count` comes to rest at.
    static float sectorAngle(int index, int count);
    // The spin's angle `t` seconds in, easing out towards `end`.
    static float spinAngle(float start, float end, double t);

    platform::SceneObject* Circle = nullptr;
    std::vector<platform::Text*> sectorLabels;  // clockwise, as many as the wheel has places
    platform::Button* FreeTurnButton = nullptr;
    platform::Text* NextFreeTurnTimerText = nullptr;
    platform::Text* DeltaCoinsText = nullptr;
    platform::Text* status = nullptr;

    void TurnWheelForFree();
    bool spinning() const { return spinning_; }
    const backend::RewardsState& state() const { return state_; }

protected:
    void onEnable() override;
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    void showSectors();
    void showTimer();
    void land();
    void showDelta(bool shown);
    backend::RewardsState state_;
    double freeAt_ = 0;  // device time of the next free turn
    bool known_ = false;
    bool spinning_ = false;
    double spinTime_ = 0;
    float startAngle_ = 0;
    float finalAngle_ = 0;
    std::optional<backend::DrawReply> result_;
};

}  // namespace shell
