#pragma once
// Plays a script of commands against a phone, one line at a time, the way a tester would
// at the screen: taps land where the button is drawn, checks look at what is shown. The
// device stands still between commands; only `wait` and `until` run frames. In virtual
// time a frame is 1/60 s, or a jump to the next due timer while nothing moves.
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "apps/driver/ScriptCommand.hpp"
#include "platform/TextInput.hpp"

namespace platform {
class AssetCatalog;
class Device;
class SceneObject;
}  // namespace platform

namespace apps {

class ScriptDriver {
public:
    struct Options {
        bool realTime = false;   // frames follow the wall clock
        std::uint64_t seed = 1;  // the device's seed; the automatic player's choices derive from it
        const platform::AssetCatalog* assets = nullptr;  // for shots; nullptr: the default catalog
        std::ostream* out = nullptr;                     // dumps; nullptr: standard output
        std::ostream* err = nullptr;                     // failures; nullptr: standard error
        // Runs one frame somewhere else (a window); answers false once it cannot (closed).
        std::function<bool()> frame;
    };
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr double kMaxJump = 0.25;

    ScriptDriver(platform::Device& device, Options options);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Runs the script to its end, its `quit` or its first failure; answers the exit status:
    // 0, or 1 after printing "line N: COMMAND: what was found" to the error stream.
    int run(std::istream& script);
    // Runs one line that is neither blank nor a comment; answers what went wrong, if anything.
    std::optional<std::string> execute(std::string_view line);
    bool quitRequested() const;

private:
    struct Lookup {
        platform::SceneObject* object = nullptr;
        std::string problem;   // "found ..." when there is no single object
        bool several = false;  // the path fits more than one object
    };
    struct Check {
        bool holds = false;
        std::string found;  // what was seen, for the failure message
    };

    std::optional<std::string> perform(const ScriptCommand& command);
    // A mouse click or, for `touch`, a finger: a touched field brings up the on-screen keyboard.
    std::optional<std::string> tap(const std::string& path, platform::TextInput::Pointer by);
    std::optional<std::string> scroll(const std::string& path, float units);
    std::optional<std::string> type(const std::string& path, const std::string& text);
    std::optional<std::string> key(const std::string& name);
    std::optional<std::string> until(const ScriptCommand& command);
    std::optional<std::string> shot(const std::string& file);
    std::optional<std::string> dump(const std::string& path);
    std::optional<std::string> autoplay(bool on);
    Lookup lookup(const std::string& path) const;
    Check check(const std::string& path, const ScriptCondition& condition) const;
    // Runs frames until `seconds` of device time pass; answers false when frames stopped.
    bool advance(double seconds);
    // One frame, at most `limit` seconds long.
    bool frame(double limit);
    double now() const;
    const platform::AssetCatalog& assets();

    platform::Device& device_;
    Options options_;
    std::unique_ptr<platform::AssetCatalog> ownAssets_;
    std::chrono::steady_clock::time_point lastRealFrame_{};
    bool quit_ = false;
};

}  // namespace apps
