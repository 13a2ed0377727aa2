/*
 * Runs a driver script against a device line by line and stops at the first line that fails. run()
 * hands each line to execute(), which parses it and lets perform() act on it; an action answers
 * nothing on success, or a text telling what was found instead. PATHs are resolved by lookup() and
 * conditions judged by check(), for both `expect` and `until`. Time moves on through frame(),
 * which `wait` and `until` repeat until the device clock reaches their end.
 */
#include "apps/driver/ScriptDriver.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "apps/driver/SceneDump.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameGUIController.hpp"
#include "platform/Application.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"
#include "platform/TextInput.hpp"
#include "platform/Utf8.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "scenes/GameSceneBuilder.hpp"

namespace apps {

using platform::cat;
using platform::SceneObject;
using Kind = ScriptCondition::Kind;
using Verb = ScriptCommand::Verb;

namespace {

// Absorbs the rounding of summed frame lengths, so a wait that is over in all but the last digits
// does not get one more tiny frame.
constexpr double kEpsilon = 1e-9;
// A stalled real-time frame (a slow shot, a debugger) is not replayed as one long jump.
constexpr double kLongestRealFrame = 0.1;
constexpr std::size_t kLongestEcho = 160;

std::string_view trimmed(std::string_view s) {
    // The carriage return goes too, because scripts with Windows line ends keep it after getline,
    // and the parser would refuse it as a control character.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The line as quoted back in a failure: short, and without control characters.
std::string echo(std::string_view line) {
    std::string out(line.substr(0, kLongestEcho));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    if (line.size() > kLongestEcho) out += "...";
    return out;
}

bool onScreen(platform::Vec2 p) {
    using G = platform::ScreenGeometry;
    return p.x >= 0 && p.x <= G::kWidth && p.y >= 0 && p.y <= G::kHeight;
}

// Equal device seeds give equal results. The unsigned arithmetic is meant to wrap around.
std::uint64_t autoPlayerSeed(std::uint64_t deviceSeed) {
    // splitmix64 of the device seed: its own stream, apart from the device's generator.
    std::uint64_t z = deviceSeed + 0x9E3779B97F4A7C15ull * 1001;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

ScriptDriver::ScriptDriver(platform::Device& device, Options options) : device_(device), options_(std::move(options)) {
    // Null streams fall back to the standard ones, so the rest of the class dereferences both
    // without a test. The driver does not own them.
    if (!options_.out) options_.out = &std::cout;
    if (!options_.err) options_.err = &std::cerr;
}

ScriptDriver::~ScriptDriver() = default;

// A `quit` line, or a screen that quit the application.
bool ScriptDriver::quitRequested() const { return quit_ || device_.service<platform::Application>().quitRequested(); }

int ScriptDriver::run(std::istream& script) {
    std::string raw;
    // Quit is tested before getline, so no further line is taken from the script after it. The
    // number also goes up on blank and comment lines, and so matches the line in the script.
    for (int number = 1; !quitRequested() && std::getline(script, raw); ++number) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        if (auto problem = execute(line)) {
            *options_.err << "line " << number << ": " << echo(line) << ": " << *problem << std::endl;
            return 1;
        }
    }
    return 0;
}

std::optional<std::string> ScriptDriver::execute(std::string_view line) {
    platform::Device::Scope scope(device_);
    // Trimming again changes nothing for a line from run(), but serves a caller that passes a raw
    // one.
    auto parsed = ScriptCommand::parse(trimmed(line));
    if (!parsed.command) return parsed.problem;
    return perform(*parsed.command);
}

std::optional<std::string> ScriptDriver::perform(const ScriptCommand& command) {
    switch (command.verb) {
        case Verb::Tap: return tap(command.path, platform::TextInput::Pointer::Mouse);
        case Verb::Touch: return tap(command.path, platform::TextInput::Pointer::Touch);
        case Verb::Type: return type(command.path, command.text);
        case Verb::Key: return key(command.text);
        case Verb::Wait:
            if (!advance(command.seconds)) return std::string("frames stopped: the window was closed");
            return std::nullopt;
        case Verb::Until: return until(command);
        case Verb::Expect: {
            // Tested once, as things stand now and without running a frame; `until` is the verb
            // that waits.
            const Check c = check(command.path, command.condition);
            if (c.holds) return std::nullopt;
            return c.found;
        }
        case Verb::Shot: return shot(command.text);
        case Verb::Dump: return dump(command.path);
        case Verb::Autoplay: return autoplay(command.on);
        case Verb::Scroll: return scroll(command.path, static_cast<float>(command.seconds));
        case Verb::Developer:
            // Only the preference is written; the running match is not told from here.
            device_.preferences().setInt(matchflow::GameGUIController::kFinishKeySetting, command.on ? 1 : 0);
            return std::nullopt;
        case Verb::Quit: quit_ = true; return std::nullopt;
    }
    // Each verb returns above, so this answers only for one added without a case.
    return std::string("command not handled");
}

std::optional<std::string> ScriptDriver::tap(const std::string& path, platform::TextInput::Pointer by) {
    const Lookup found = lookup(path);
    if (!found.object) return found.problem;
    SceneObject& o = *found.object;
    if (!o.activeInHierarchy()) return std::string("found hidden");
    // The field is looked for first, so an object that is both field and button is judged as a
    // field.
    if (auto* field = o.get<platform::InputField>()) {
        if (!field->canFocus()) return std::string("found the field not interactable");
    } else {
        auto* button = o.get<platform::Button>();
        if (!button) return std::string("found no button or input field");
        if (!button->interactable) return std::string("found not interactable");
        // Reached when the button's own flag is on but it still takes no taps, so the two messages
        // tell the causes apart.
        if (!button->canBeTapped()) return std::string("found the button disabled");
    }
    // At the centre of where it is drawn, so whatever is drawn over it takes the tap instead.
    const platform::Vec2 at = platform::ScreenGeometry::rectOf(o).centre();
    // A tap is refused when the centre is off the screen, even if part of the object shows. A
    // centre right on the edge still passes.
    if (!onScreen(at)) return cat("found off the screen at (", std::lround(at.x), ", ", std::lround(at.y), ")");
    if (!platform::ScreenGeometry::tapAt(device_, at, by))
        return cat("the tap at (", std::lround(at.x), ", ", std::lround(at.y), ") was not taken");
    return std::nullopt;
}

// A finger drag over the list, the way the window gives one: down at its centre, moves of
// at most half its height up (or down), and up; a frame runs after each step.
std::optional<std::string> ScriptDriver::scroll(const std::string& path, float units) {
    const Lookup found = lookup(path);
    if (!found.object) return found.problem;
    if (!found.object->activeInHierarchy()) return std::string("found hidden");
    const platform::ScreenRect rect = platform::ScreenGeometry::rectOf(*found.object);
    const platform::Vec2 at = rect.centre();
    if (!onScreen(at)) return cat("found off the screen at (", std::lround(at.x), ", ", std::lround(at.y), ")");
    using G = platform::ScreenGeometry;
    // Positive units move the finger towards smaller y, which is up, and so bring what lies below
    // into view.
    const float direction = units < 0 ? 1.f : -1.f;
    // Never less than twice kDragStart, so that even in a very low list a full stroke is long
    // enough to count as a drag.
    const float stroke = std::max(G::kDragStart * 2, rect.h / 2);
    // A drag starts past kDragStart and then scrolls from where it went down, so one move
    // per stroke scrolls the whole stroke (a remainder shorter than that is rounded up).
    for (float left = std::abs(units); left > 0; left -= stroke) {
        // For a list 400 high and a kDragStart well below 100, a stroke is 200, and 500 units are
        // dragged as 200, 200 and 100.
        const float step = std::max(std::min(left, stroke), G::kDragStart + 1);
        const platform::Vec2 end{at.x, at.y + direction * step};
        G::pointerDown(device_, at, platform::TextInput::Pointer::Touch);
        G::pointerMoved(device_, end);
        G::pointerUp(device_, end, platform::TextInput::Pointer::Touch);
        if (!advance(0)) return std::string("frames stopped: the window was closed");
    }
    return std::nullopt;
}

// The window's typed text goes the same way: into the focused field through TextInput.
std::optional<std::string> ScriptDriver::type(const std::string& path, const std::string& text) {
    auto& input = platform::TextInput::of(device_);
    if (!path.empty()) {
        const Lookup found = lookup(path);
        if (!found.object) return found.problem;
        auto* field = found.object->get<platform::InputField>();
        if (!field) return std::string("found no input field to type into");
        if (!found.object->activeInHierarchy()) return std::string("found hidden");
        if (!field->canFocus()) return std::string("found the field not interactable");
        // Focused by a click, as a person would: whatever is drawn over the field takes it.
        const platform::Vec2 at = platform::ScreenGeometry::rectOf(*found.object).centre();
        platform::ScreenGeometry::tapAt(device_, at);
        // What counts is that the focus is on this very field; whether the tap was taken says
        // little, as something above the field may have taken it.
        if (input.focused() != field)
            return cat("the click at (", std::lround(at.x), ", ", std::lround(at.y),
                       ") did not reach the field: something is drawn over it");
        // Moves to the end of the field wherever the click landed, so the new text follows the
        // old. The form without a PATH skips this.
        field->end();
    }
    // With a PATH the focus was settled above; this catches a lone TEXT when no field is focused.
    if (!input.focused()) return std::string("found no field with the focus (tap one, or name its PATH)");
    input.typeText(text);
    return std::nullopt;
}

std::optional<std::string> ScriptDriver::key(const std::string& name) {
    // Editing keys come first: a name TextInput knows goes there and does not reach the Keyboard
    // service. Any other name is passed on as a key press, so this verb reports no failure for a
    // name nobody listens to.
    if (auto editing = platform::TextInput::keyNamed(name))
        platform::TextInput::of(device_).press(*editing);
    else
        device_.service<platform::Keyboard>().press(name);
    return std::nullopt;
}

std::optional<std::string> ScriptDriver::until(const ScriptCommand& command) {
    // Starts the real-time pacing afresh, or the time spent on earlier commands would be counted
    // into the first frame.
    lastRealFrame_ = std::chrono::steady_clock::now();
    const double end = now() + command.seconds;
    while (true) {
        // Tested before the deadline and before any frame, so a condition that already holds costs
        // no time, and one that comes true in the last frame still counts.
        const Check c = check(command.path, command.condition);
        if (c.holds) return std::nullopt;
        if (now() + kEpsilon >= end) return cat(c.found, " after ", command.seconds, " s");
        // Passing the time left keeps the last step from going beyond the deadline.
        if (!frame(end - now())) return cat(c.found, " when frames stopped: the window was closed");
    }
}

std::optional<std::string> ScriptDriver::shot(const std::string& file) {
    if (!platform::saveScreenshot(device_, assets(), file))
        return cat("the screenshot ", file, " could not be saved (the log says why)");
    return std::nullopt;
}

std::optional<std::string> ScriptDriver::dump(const std::string& path) {
    nlohmann::json json;
    if (path.empty()) {
        json = SceneDump::tree(device_);
    } else {
        const Lookup found = lookup(path);
        if (!found.object) return found.problem;
        json = SceneDump::object(*found.object);
    }
    // Texts come from players too: a broken byte is replaced rather than failing the dump.
    *options_.out << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    return std::nullopt;
}

std::optional<std::string> ScriptDriver::autoplay(bool on) {
    SceneObject* root = nullptr;
    // The game scene must be active: a hidden root of that name is treated as no game at all.
    for (SceneObject* r : device_.roots())
        if (r->name() == scenes::GameSceneBuilder::kName && r->activeInHierarchy()) root = r;
    if (!root) return cat("found no ", scenes::GameSceneBuilder::kName, " to play");
    auto* player = root->getInChildren<matchflow::AutoPlayer>(true);
    if (!player) {
        // Switching off a player that was never made succeeds and adds nothing to the scene.
        if (!on) return std::nullopt;
        // Made at the first `on` and found again by later calls, which just flip its switch, so
        // its random stream goes on instead of restarting. It hangs below the scene root, so a
        // newly built game scene gets its own, with the same seed.
        player = &root->addChild("AutoPlayer").addComponent<matchflow::AutoPlayer>(autoPlayerSeed(options_.seed));
    }
    player->enabledPlay = on;
    return std::nullopt;
}

ScriptDriver::Lookup ScriptDriver::lookup(const std::string& path) const {
    // An exact path wins at once, even if its first name also occurs elsewhere in the scene.
    if (SceneObject* o = device_.findPath(path)) return {o, {}, false};
    // A path may also start at a name found once in the scene: "GameFinishWindow/Window".
    const auto slash = path.find('/');
    // "GameFinishWindow/Window" splits into "GameFinishWindow" and "Window". Without a slash the
    // whole path is the name and below stays empty.
    const std::string first = path.substr(0, slash);
    const std::string below = slash == std::string::npos ? std::string() : path.substr(slash + 1);
    std::vector<SceneObject*> matches;
    // A std::function, because the lambda calls itself. Inactive objects are visited too, so a
    // hidden namesake can make a path ambiguous; one that lacks the rest of the path is not
    // counted.
    std::function<void(SceneObject&)> visit = [&](SceneObject& o) {
        if (o.name() == first)
            if (SceneObject* m = below.empty() ? &o : o.find(below)) matches.push_back(m);
        for (const auto& child : o.children()) visit(*child);
    };
    for (SceneObject* root : device_.roots()) visit(*root);
    if (matches.size() == 1) return {matches.front(), {}, false};
    if (matches.empty()) return {nullptr, "found no object", false};
    // The last member is true only here, so that check() can tell an ambiguous path from a missing
    // object.
    return {nullptr, cat("found ", matches.size(), " objects at that path (start it from the scene root)"), true};
}

ScriptDriver::Check ScriptDriver::check(const std::string& path, const ScriptCondition& condition) const {
    const Lookup found = lookup(path);
    const SceneObject* o = found.object;
    const bool shown = o && o->activeInHierarchy();
    switch (condition.kind) {
        case Kind::Visible:
            if (!o) return {false, found.problem};
            // The text is filled in even when the condition holds; callers read it only when it
            // does not.
            return {shown, "found hidden"};
        case Kind::Hidden:
            // A missing object counts as hidden, but several matches fail, since it is unclear
            // which of them is meant.
            if (found.several) return {false, found.problem};
            return {!shown, "found visible"};
        case Kind::Interactable: {
            if (!o) return {false, found.problem};
            if (!shown) return {false, "found hidden"};
            const auto* button = o->get<platform::Button>();
            // Only buttons can meet this condition: an input field without a Button fails it, even
            // if it could take the focus.
            if (!button) return {false, "found no button"};
            if (!button->interactable) return {false, "found not interactable"};
            return {button->canBeTapped(), "found the button disabled"};
        }
        case Kind::Text: {
            if (!o) return {false, found.problem};
            if (const auto* field = o->get<platform::InputField>()) {
                // Compares the field's real text, not the dots drawn for a password, so a script
                // can still check what it typed.
                if (field->text() == condition.text) return {true, {}};
                // What was typed into a password stays off the screen and out of the output.
                if (field->isPassword())
                    return {false,
                            cat("found a password of ", platform::utf8::codePoints(field->text()), " characters")};
                return {false, cat("found text \"", field->text(), "\"")};
            }
            const auto* label = o->get<platform::Text>();
            if (!label) return {false, "found no text"};
            // The whole label must match, blanks and case included; a part of it is not enough.
            return {label->text == condition.text, cat("found text \"", label->text, "\"")};
        }
    }
    return {false, "found an unknown condition"};
}

bool ScriptDriver::advance(double seconds) {
    lastRealFrame_ = std::chrono::steady_clock::now();
    const double end = now() + seconds;
    // The last frame gets only the time that is left. With 0 seconds the loop is not entered, so
    // `wait 0` runs no frame.
    while (now() + kEpsilon < end)
        if (!frame(end - now())) return false;
    return true;
}

bool ScriptDriver::frame(double limit) {
    // A supplied frame function replaces all the pacing below, limit included, so a wait may then
    // end a part of a frame late. Its false means that frames have stopped.
    if (options_.frame) return options_.frame();
    double seconds = kFrame;
    if (options_.realTime) {
        using namespace std::chrono;
        // Aims at one kFrame after the previous frame, not after now, so work done in between
        // shortens the sleep; when that moment has passed, there is none.
        std::this_thread::sleep_until(lastRealFrame_ + duration_cast<steady_clock::duration>(duration<double>(kFrame)));
        const auto t = steady_clock::now();
        // The measured time is stepped rather than kFrame, which keeps the device in step with the
        // wall clock. After a stall of 0.25 s, 0.1 s is stepped and the rest is dropped.
        seconds = std::min(duration<double>(t - lastRealFrame_).count(), kLongestRealFrame);
        lastRealFrame_ = t;
    } else if (device_.clock().timeScale == 1) {
        // Timers are due in scaled time; only unscaled frames may jump straight to them.
        seconds = device_.idleAwareFrame(kFrame, kMaxJump);
    }
    device_.step(std::min(seconds, limit));
    return true;
}

// The device's clock, not the machine's: outside real time a long wait lasts only as long as its
// frames take to compute.
double ScriptDriver::now() const { return device_.clock().realTime; }

const platform::AssetCatalog& ScriptDriver::assets() {
    if (options_.assets) return *options_.assets;
    // Built at the first shot that needs it and kept for later ones; a catalog passed in the
    // options is used instead and is not owned.
    if (!ownAssets_) ownAssets_ = std::make_unique<platform::AssetCatalog>();
    return *ownAssets_;
}

}  // namespace apps
