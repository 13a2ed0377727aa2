#pragma once
// Rewarded video advertising. No advertising network is linked in: nothing is ever ready, so
// the menu says so; tests make a ready one by deriving.
#include <functional>

namespace platform {

class RewardedVideo {
public:
    enum class Result { Finished, Skipped, Failed };
    virtual ~RewardedVideo() = default;
    virtual bool isReady(const char* /*placement*/) const { return false; }
    virtual void show(const char* /*placement*/, std::function<void(Result)> done) { done(Result::Failed); }
};

}  // namespace platform
