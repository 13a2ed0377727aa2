// The automation driver against a match with the computer: checks, taps where the button
// is drawn, typing, waiting in virtual time, dumps, playing to the results, and the refusal
// of lines it cannot read.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "apps/driver/LocalMatch.hpp"
#include "apps/driver/ScriptDriver.hpp"
#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"

namespace {

using platform::SceneObject;

// Shows its target for a moment shorter than the driver's longest idle jump.
class Flash : public platform::Component {
public:
    // Null until the test assigns it. Both callbacks dereference it unchecked, so it has to be set
    // before virtual time reaches 0.4 s.
    SceneObject* target = nullptr;

protected:
    // Both calls are scheduled at once, which leaves the target active for just 0.05 s, from 0.4
    // to 0.45 s after the start.
    void onStart() override {
        invoke("show", 0.4, [this] { target->setActive(true); });
        invoke("hide", 0.45, [this] { target->setActive(false); });
    }
};

// GoogleTest builds a fresh fixture for each test, so every test starts from its own device and
// match. Within one test, all scripts share them.
class ScriptDriverTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the bodies may take for granted
    // that the match scene exists. The console log is silenced first and TearDown turns it back
    // on.
    void SetUp() override {
        platform::Log::setConsole(false);
        ASSERT_TRUE(apps::LocalMatch::start(device, {}));
    }
    void TearDown() override { platform::Log::setConsole(true); }

    // Returns the driver's exit status: 0 when the script passes, 1 when a line fails. Each call
    // makes a new driver, so line numbers start again at 1, while the scene, the clock and the
    // text gathered in out and err carry over from the call before.
    int run(const std::string& script) {
        apps::ScriptDriver::Options options;
        options.seed = 7;
        options.out = &out;
        options.err = &err;
        apps::ScriptDriver driver(device, options);
        std::istringstream in(script);
        return driver.run(in);
    }
    SceneObject& root() { return *device.findPath("GameScene"); }
    SceneObject& object(const std::string& path) {
        SceneObject* o = device.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    platform::Device device{platform::Device::Options{"phone", 7, {}}};
    std::ostringstream out, err;
};

// The script mixes in a comment, an empty line, leading spaces and a trailing carriage return, all
// of which must be accepted. It also shows that an object that does not exist counts as hidden,
// and that a path may start below the scene root.
TEST_F(ScriptDriverTest, PassingChecksExitZeroWithoutRunningFrames) {
    const double before = device.clock().realTime;
    EXPECT_EQ(run("# the dice of this phone\n"
                  "\n"
                  "   expect Dice1 visible  \r\n"
                  "expect GameFinishWindow/Window hidden\n"
                  "expect NoSuchThing hidden\n"
                  "expect Controls/ChatButton interactable\n"
                  "expect ChatButton/Label text=CHAT\n"
                  "dump\n"),
              0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    // The exact comparison of doubles is intended: checks and dumps must leave the clock
    // untouched, not merely close to where it was.
    EXPECT_EQ(device.clock().realTime, before);
}

// The line is both fed to the driver and expected back in its message, and the found text is
// compared in full, so a change of wording in the driver has to be made here too.
struct FailingCheck {
    const char* line;
    const char* found;
};

class ScriptDriverCheckTest : public ScriptDriverTest, public ::testing::WithParamInterface<FailingCheck> {};

// The failing line is the third, after a passing check and a comment, which shows that comments
// count in the numbering. The line after it would fail as well, so the exact match on err proves
// that the run stopped at the first failure.
TEST_P(ScriptDriverCheckTest, ReportsTheLineAndWhatWasFoundAndStops) {
    const auto& c = GetParam();
    EXPECT_EQ(run(std::string("expect Dice1 visible\n# two\n") + c.line + "\nexpect Nowhere visible\n"), 1);
    EXPECT_EQ(err.str(), std::string("line 3: ") + c.line + ": " + c.found + "\n");
}

// A path that matches two objects is an error for visible and for hidden alike, whereas a path
// that matches none fails visible but satisfies hidden. A button inside a closed window is
// reported as hidden rather than as not interactable. Text is compared with regard to case.
INSTANTIATE_TEST_SUITE_P(
    Checks, ScriptDriverCheckTest,
    ::testing::Values(
        FailingCheck{"expect Nowhere visible", "found no object"}, FailingCheck{"expect Dice1 hidden", "found visible"},
        FailingCheck{"expect GameFinishWindow/Window visible", "found hidden"},
        FailingCheck{"expect GameFinishWindow/Window/LeaveButton interactable", "found hidden"},
        FailingCheck{"expect Dice1/Value interactable", "found no button"},
        FailingCheck{"expect Dice1 text=6", "found no text"},
        FailingCheck{"expect ChatButton/Label text=chat", "found text \"CHAT\""},
        FailingCheck{"expect Amount visible", "found 2 objects at that path (start it from the scene root)"},
        FailingCheck{"expect Amount hidden", "found 2 objects at that path (start it from the scene root)"},
        FailingCheck{"tap Dice1/Value", "found no button or input field"},
        FailingCheck{"tap GameFinishWindow/Window/LeaveButton", "found hidden"},
        FailingCheck{"type Dice1 six", "found no input field to type into"},
        FailingCheck{"type \"six\"", "found no field with the focus (tap one, or name its PATH)"},
        FailingCheck{"dump Nowhere", "found no object"}));

TEST_F(ScriptDriverTest, NonInteractableButtonIsNotTapped) {
    object("GameScene/Controls/ShareButton").get<platform::Button>()->interactable = false;
    EXPECT_EQ(run("expect ShareButton interactable\n"), 1);
    EXPECT_EQ(run("tap ShareButton\n"), 1);
    EXPECT_EQ(err.str(),
              "line 1: expect ShareButton interactable: found not interactable\n"
              "line 1: tap ShareButton: found not interactable\n");
}

// Each tap that reaches SoundButton swaps its On and Off children. The first tap shows Off, the
// second is taken by the cover and leaves Off showing, and the third gets through and shows On
// again.
TEST_F(ScriptDriverTest, TapReachesTheButtonUnlessSomethingIsDrawnOverIt) {
    EXPECT_EQ(run("tap SoundButton\nexpect SoundButton/Off visible\nexpect SoundButton/On hidden\n"), 0) << err.str();

    // A full-screen button drawn last lies over everything and takes the tap.
    int coverTaps = 0;
    SceneObject& cover = root().addChild("Cover");
    cover.transform().size = {1080, 1920};
    cover.addComponent<platform::Button>().addListener([&] { ++coverTaps; });
    // A tap succeeds even when another object takes the click. It is the unchanged Off state and
    // the cover's counter that tell where it went.
    EXPECT_EQ(run("tap SoundButton\nexpect SoundButton/Off visible\n"), 0) << err.str();
    EXPECT_EQ(coverTaps, 1);

    // A button that is not interactable lets the click through to what lies beneath it, so the
    // cover's counter stays at 1.
    cover.get<platform::Button>()->interactable = false;
    EXPECT_EQ(run("tap SoundButton\nexpect SoundButton/On visible\n"), 0) << err.str();
    EXPECT_EQ(coverTaps, 1);
}

TEST_F(ScriptDriverTest, ButtonOffTheScreenCannotBeTapped) {
    // Screen y runs downwards while local y runs upwards. The parent's origin lies at (540, 1820)
    // on the screen, so the button ends up at 540 + 5000 = 5540 and 1820 - 5000 = -3180.
    object("GameScene/Controls/ShareButton").setLocalPosition({5000, 5000});
    EXPECT_EQ(run("tap ShareButton\n"), 1);
    EXPECT_EQ(err.str(), "line 1: tap ShareButton: found off the screen at (5540, -3180)\n");
}

TEST_F(ScriptDriverTest, TypeGoesThroughTheFocusLikeKeysAndQuotedTextMayCarryATimeout) {
    SceneObject& form = root().addChild("Form");
    for (const char* name : {"Name", "Secret"}) {
        SceneObject& o = form.addChild(name);
        o.transform().size = {600, 80};
        // The fields are 80 high and 200 apart, so they do not overlap. Name's centre is at y =
        // 960 - 100 = 860 on the screen, the point quoted in the last message of this test.
        o.setLocalPosition({0, name[0] == 'N' ? 100.f : -100.f});
        o.addComponent<platform::InputField>();
    }
    form.find("Secret")->get<platform::InputField>()->content = platform::InputField::Content::Password;
    // Typing adds to what is there: "500 coins" becomes 500 coins say "hi". Backspace drops the
    // last quote, home and delete drop the 5, and a type without a path puts the 4 at the caret,
    // giving 400 coins say "hi. Tab then moves the focus to Secret. Unquoted text runs to the end
    // of the line, so a timeout can follow only the quoted form.
    EXPECT_EQ(run("type Form/Name 500 coins\n"
                  "expect Form/Name text=500 coins\n"
                  "until Form/Name text=\"500 coins\" 1\n"
                  "type Form/Name \" say \\\"hi\\\"\"\n"
                  "expect Form/Name text=500 coins say \"hi\"\n"
                  "key backspace\nkey home\nkey delete\n"
                  "type \"4\"\n"
                  "expect Form/Name text=400 coins say \"hi\n"
                  "key tab\n"
                  "type \"pw\"\n"
                  "expect Form/Secret text=pw\n"),
              0)
        << err.str();
    EXPECT_EQ(run("expect Form/Secret text=other\n"), 1);
    EXPECT_EQ(err.str(), "line 1: expect Form/Secret text=other: found a password of 2 characters\n")
        << "what was typed into a password is not shown";

    // A loading overlay drawn over the form takes the click that would focus the field.
    SceneObject& overlay = root().addChild("Overlay");
    overlay.transform().size = {1080, 1920};
    overlay.addComponent<platform::Button>();
    // The streams gather text over all runs of a test, so the password message has to go before
    // the next exact comparison.
    err.str("");
    // Unlike tap, type fails when its click lands on something else, since the text would
    // otherwise not go into the named field.
    EXPECT_EQ(run("type Form/Name more\n"), 1);
    EXPECT_EQ(err.str(),
              "line 1: type Form/Name more: the click at (540, 860) did not reach the field: "
              "something is drawn over it\n");
}

// Both keys can still be consumed after the script has ended, so a press stays with the keyboard
// service until something takes it.
TEST_F(ScriptDriverTest, KeyPressReachesTheKeyboard) {
    EXPECT_EQ(run("key back\nkey e\n"), 0) << err.str();
    auto& keyboard = device.service<platform::Keyboard>();
    EXPECT_TRUE(keyboard.consume("back"));
    EXPECT_TRUE(keyboard.consume("e"));
}

TEST_F(ScriptDriverTest, WaitAndUntilRunVirtualTime) {
    const double start = device.clock().realTime;
    EXPECT_EQ(run("wait 1.5\n"), 0) << err.str();
    EXPECT_NEAR(device.clock().realTime - start, 1.5, 1e-6);

    // An until that is not met uses up its whole timeout before it fails, so the clock stands at
    // 1.5 + 2 = 3.5 s after the start. The tolerance allows for rounding when frame times are
    // added up.
    EXPECT_EQ(run("until GameFinishWindow/Window visible 2\n"), 1);
    EXPECT_EQ(err.str(), "line 1: until GameFinishWindow/Window visible 2: found hidden after 2 s\n");
    EXPECT_NEAR(device.clock().realTime - start, 3.5, 1e-6);
}

TEST_F(ScriptDriverTest, UntilSeesAStateThatLastsLessThanAnIdleJump) {
    SceneObject& holder = root().addChild("Flasher");
    SceneObject& flash = holder.addChild("Flash");
    flash.setActive(false);
    // The component sits on the holder, which stays active, and not on the object that it switches
    // on and off.
    holder.addComponent<Flash>().target = &flash;
    // A driver that looked at the scene only after a long idle jump would step over the 0.05 s
    // window and time out after 2 s.
    EXPECT_EQ(run("until Flash visible 2\nuntil Flash hidden 1\n"), 0) << err.str();
}

TEST_F(ScriptDriverTest, AutoplayPlaysTheMatchToTheResultsWindow) {
    // Autoplay stays on while until runs the frames, and that is what carries the match forward.
    // The 3000 are virtual seconds.
    EXPECT_EQ(run("autoplay on\n"
                  "until GameFinishWindow/Window visible 3000\n"
                  "expect GameFinishWindow/Window/LeaveButton interactable\n"
                  "autoplay off\n"),
              0)
        << err.str();
    EXPECT_LT(device.clock().realTime, 3000);
    // A filled position shows that the window holds results and was not merely opened.
    EXPECT_NE(object("GameScene/GameFinishWindow/Window/PositionText").get<platform::Text>()->text, "");
}

TEST_F(ScriptDriverTest, DumpPrintsTheActiveTreeAsJson) {
    ASSERT_EQ(run("dump\ndump Dice1\n"), 0) << err.str();
    // Each dump is a single line of JSON, so one getline per command separates the two.
    std::istringstream lines(out.str());
    std::string whole, dice;
    std::getline(lines, whole);
    std::getline(lines, dice);

    const auto tree = nlohmann::json::parse(whole);
    EXPECT_EQ(tree["scene"], "GameScene");
    ASSERT_FALSE(tree["roots"].empty());
    EXPECT_EQ(tree["roots"][0]["name"], "GameScene");

    const auto node = nlohmann::json::parse(dice);
    // The script says just Dice1, but the dump gives the full path from the scene root.
    EXPECT_EQ(node["path"], "GameScene/Seats/Dice1");
    EXPECT_EQ(node["kind"], "button");
    EXPECT_EQ(node["active"], true);
    EXPECT_EQ(node["rect"]["w"], 150.0);
    // Inactive children are listed, but without their own children or a rectangle. The flag makes
    // the test fail if no inactive child was there to check.
    bool sawInactive = false;
    for (const auto& child : node["children"])
        if (child["active"] == false) {
            sawInactive = true;
            EXPECT_FALSE(child.contains("children")) << child.dump();
            EXPECT_FALSE(child.contains("rect")) << child.dump();
        }
    EXPECT_TRUE(sawInactive);
}

TEST_F(ScriptDriverTest, ShotSavesAPicture) {
    // Named by the process: other test runs on the machine share the temporary folder.
    const auto file =
        std::filesystem::path(::testing::TempDir()) / ("script_driver_shot-" + std::to_string(::getpid()) + ".png");
    // A file left by an earlier process with the same number would otherwise pass for this run's
    // picture.
    std::filesystem::remove(file);
    const int status = run("shot " + file.string() + "\n");
    // Only a picture that could not be saved skips the test. Any other failure goes on to the
    // assertion below.
    if (status != 0 && err.str().find("could not be saved") != std::string::npos)
        GTEST_SKIP() << "no screenshot yet: " << err.str();
    ASSERT_EQ(status, 0) << err.str();
    // This overload of file_size throws when the file does not exist, so a shot that reports
    // success without writing anything fails here too.
    EXPECT_GT(std::filesystem::file_size(file), 0u);
    std::filesystem::remove(file);
}

// The second line is an unknown command that would end the run with 1, so a status of 0 proves
// that it was not carried out.
TEST_F(ScriptDriverTest, QuitStopsBeforeTheRest) { EXPECT_EQ(run("quit\nfrobnicate\n"), 0) << err.str(); }

// The second member is just a fragment of the expected message, so the wording around it may
// change freely.
struct Malformed {
    const char* line;
    const char* says;
};

class ScriptDriverLineTest : public ScriptDriverTest, public ::testing::WithParamInterface<Malformed> {};

TEST_P(ScriptDriverLineTest, FailsWithAClearMessage) {
    const auto& c = GetParam();
    EXPECT_EQ(run(std::string("expect Dice1 visible\n") + c.line + "\n"), 1);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix. The valid first line makes sure that the number reported is that of the
    // bad line.
    EXPECT_EQ(err.str().rfind("line 2: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
}

// The cases fix the limits of the syntax: key names are case-sensitive, a wait must be finite and
// not negative, a timeout must be above zero, a scroll must not be zero, and expect takes no
// timeout.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptDriverLineTest,
    ::testing::Values(
        Malformed{"frobnicate Dice1", "unknown command \"frobnicate\""}, Malformed{"tap", "a PATH is needed"},
        Malformed{"tap Dice1 twice", "unexpected \"twice\""}, Malformed{"tap /Dice1", "is not a PATH"},
        Malformed{"type Dice1", "type needs TEXT"}, Malformed{"key Escape", "key needs a key name"},
        Malformed{"wait soon", "wait needs SECONDS"}, Malformed{"wait -1", "wait needs SECONDS"},
        Malformed{"wait inf", "wait needs SECONDS"}, Malformed{"until Dice1 visible 0", "is not a TIMEOUT"},
        Malformed{"until Dice1 visible later", "is not a TIMEOUT"},
        Malformed{"expect Dice1 visible 5", "unexpected \"5\""}, Malformed{"expect Dice1", "needs a condition"},
        Malformed{"expect Dice1 blue", "\"blue\" is not a condition"},
        Malformed{"expect Dice1 text= 6", "text= must be followed straight away"},
        Malformed{"expect Dice1 text=\"open", "no closing quote"},
        Malformed{"expect Dice1 text=\"a\"b", "after its closing quote"},
        Malformed{"expect Dice1 text=\"a\\n\"", "backslash"}, Malformed{"shot picture.jpg", "ending in .png"},
        Malformed{"autoplay maybe", "autoplay needs on or off"},
        Malformed{"scroll Tables/TableList far", "scroll needs UNITS"},
        Malformed{"scroll Tables/TableList", "scroll needs UNITS"},
        Malformed{"scroll Tables/TableList 0", "scroll needs UNITS"}, Malformed{"quit now", "unexpected \"now\""},
        Malformed{"type Dice1 \x01", "control character"}, Malformed{"type Dice1 \xff\xfe", "not valid UTF-8"}));

}  // namespace
