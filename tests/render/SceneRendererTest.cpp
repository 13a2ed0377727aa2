/*
 * Draws small scenes with SDL's software renderer and reads the pixels back to check what the
 * scene renderer shows. The fixture supplies temporary assets and a device for the scene, and
 * gathers warnings through a log sink, so a test can check both the picture and what was reported.
 * Frames come either from a saved screenshot or from a target that keeps one renderer over several
 * frames, which is what brings its caches into play. Probes are given in scene positions, with the
 * origin in the middle and y upwards, and Pixels turns them into pixels of the frame.
 */
#include "platform/render/SceneRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Text.hpp"
#include "render/Pixels.hpp"
#include "render/TempAssets.hpp"

using platform::Colour;
using platform::Device;
using platform::DownloadedPictures;
using platform::Image;
using platform::Log;
using platform::LogLevel;
using platform::SceneObject;
using platform::ScreenGeometry;
using platform::Text;
using platform::Vec2;

namespace {

// What a probe expects where nothing is drawn; it has to stay within near's tolerance of the
// colour the renderer clears to.
constexpr SDL_Color kBackground{18, 22, 30, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kYellow{255, 255, 0, 255};
constexpr SDL_Color kMagenta{255, 0, 255, 255};

// One renderer kept across frames, drawing into a surface, so its caches live as they do in a window.
class SoftwareTarget {
public:
    // The members are initialised in the order they are declared, and each needs the one before:
    // the renderer draws into the surface, the scene draws with the renderer.
    explicit SoftwareTarget(const platform::AssetCatalog& assets)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
          scene_(std::make_unique<platform::SceneRenderer>(renderer_, assets)) {}
    // The scene was built on the renderer, so it goes while the renderer still exists. The surface
    // is freed last, as a member, after this body has run.
    ~SoftwareTarget() {
        scene_.reset();
        SDL_DestroyRenderer(renderer_);
    }
    // The renderer is a raw pointer destroyed here, so a copy would destroy it a second time.
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // Each frame drawn by a renderer of its own: what the kept one must draw, pixel for pixel.
    static Pixels drawnAfresh(const Device& device, const platform::AssetCatalog& assets) {
        // The Pixels returned hold a converted copy of the surface, so they outlive this target.
        SoftwareTarget fresh(assets);
        return fresh.draw(device, 1);
    }
    // Answers the last of the frames. Drawing three by default means a warning repeated with each
    // frame shows up in the counts, and the frame read is one drawn with caches already filled.
    Pixels draw(const Device& device, int frames = 3) {
        for (int i = 0; i < frames; ++i) scene_->draw(device);
        // SDL may still hold queued drawing commands; without the flush the surface could lack
        // part of the frame.
        SDL_RenderFlush(renderer_);
        return Pixels(surface_.get());
    }

private:
    SurfacePtr surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<platform::SceneRenderer> scene_;
};

// The sprite is a picture's name without folder or ending: pictures/quarters.svg is "quarters".
// The position is relative to the parent, and the default colour leaves the picture untinted.
// Callers use the returned object to set what is not asked for here, such as rotation, pivot or
// being inactive.
SceneObject& picture(SceneObject& parent, std::string name, std::string sprite, Vec2 at, Vec2 size,
                     Colour colour = {}) {
    SceneObject& o = parent.addChild(std::move(name));
    o.setLocalPosition(at);
    o.transform().size = size;
    auto& image = o.addComponent<Image>(std::move(sprite));
    image.colour = colour;
    return o;
}

class SceneRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.addSolidPng("white", kWhite);
        assets.addSolidSvg("blue", "#0000ff");
        Log::setConsole(false);
        // Keeps warnings and anything graver; lesser messages are dropped, so a test can demand
        // that the list is empty.
        sink = Log::addSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warn) warnings.emplace_back(message);
        });
    }
    void TearDown() override {
        // The sink writes into this fixture's warnings, so it must be gone before the fixture is.
        Log::removeSink(sink);
        Log::setConsole(true);
    }

    // One object of each kind the renderer treats differently, spread out so none overlaps.
    void buildScene() {
        device.build([&] {
            SceneObject& root = device.createRoot("Scene");
            root.transform().size = {ScreenGeometry::kWidth, ScreenGeometry::kHeight};
            picture(root, "Tinted", "white", {-300, 650}, {200, 200}, {1, 0, 0, 1});
            picture(root, "Vector", "blue", {300, 650}, {200, 200});
            SceneObject& label = root.addChild("Label");
            label.setLocalPosition({0, 450});
            label.transform().size = {500, 100};
            label.addComponent<Text>("HELLO").colour = {1, 1, 0, 1};
            label.get<Text>()->fontSize = 80;
            picture(root, "Hidden", "white", {-300, 300}, {200, 200}).setActive(false);
            SceneObject& hiddenParent = root.addChild("HiddenParent");
            hiddenParent.setActive(false);
            picture(hiddenParent, "Inside", "white", {300, 300}, {200, 200});
            picture(root, "Under", "white", {-300, -100}, {300, 300}, {0, 1, 0, 1});
            // Shares its centre with Under but reaches 50 from it where Under reaches 150, so a
            // probe at the centre sees red and one 120 to the side sees green.
            picture(root, "Over", "white", {-300, -100}, {100, 100}, {1, 0, 0, 1});
            SceneObject& hand = picture(root, "Hand", "white", {250, -250}, {300, 40}, {1, 1, 0, 1});
            // The pivot is the middle of the left end, so unturned the bar would run from x 250 to
            // 550. Turned by 90 it runs up from y -250 to 50: a probe 220 above the pivot hits it,
            // while those 220 to the right or below miss.
            hand.transform().pivot = {0, 0.5f};
            hand.transform().rotation = 90;
            SceneObject& clock = picture(root, "Clock", "white", {-250, -650}, {300, 300});
            clock.get<Image>()->radialFill = true;
            // A quarter of the fill covers the upper right of the square, from twelve to three
            // o'clock. The probes 80 off the centre in the lower right and upper left must
            // therefore find background.
            clock.get<Image>()->fillAmount = 0.25f;
        });
    }

    // The encoded bytes of a one-colour picture, as a server would send them.
    std::string encodedPicture(SDL_Color colour, bool jpeg = false, int width = 16, int height = 16) const {
        // The picture takes a detour through a file, then its bytes are read back. The file name
        // is the same for each call of a format and is overwritten, but the returned string is a
        // copy, so earlier results stay as they were.
        SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
        const auto file = assets.root() / (jpeg ? "encoded.jpg" : "encoded.png");
        const std::string name = file.string();
        const int failed = jpeg ? IMG_SaveJPG(s.get(), name.c_str(), 95) : IMG_SavePNG(s.get(), name.c_str());
        EXPECT_EQ(failed, 0) << IMG_GetError();
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void buildProfilePhoto(Device& on) {
        on.build([&] {
            SceneObject& root = on.createRoot("Scene");
            // At 400 wide and centred on the origin, its left edge lies at x -200, where
            // leftEdgeOfPhoto looks; the two must change together.
            picture(root, "Photo", DownloadedPictures::spriteOf("profile"), {0, 0}, {400, 400});
        });
    }
    // Counts warnings, not occurrences: one that names the text twice counts once.
    long warningsMentioning(std::string_view text) const {
        return std::count_if(warnings.begin(), warnings.end(),
                             [&](const std::string& w) { return w.find(text) != std::string::npos; });
    }
    static SDL_Color leftEdgeOfPhoto(const Pixels& frame) {
        // Takes the screen position as a pixel without the fitting that atWorld does, so it suits
        // frames of the reference size, not a scaled screenshot.
        const Vec2 edge = ScreenGeometry::toScreen({-200, 0});
        return frame.at(int(edge.x), int(edge.y));
    }

    TempAssets assets;
    Device device;
    int sink = 0;
    std::vector<std::string> warnings;
};

TEST_F(SceneRendererTest, ScreenshotShowsActiveObjectsInTreeOrderAtTheAskedSize) {
    buildScene();
    struct Size {
        int width;
        int height;
    };
    // The second size is square: the portrait screen is letterboxed inside it.
    for (Size size : {Size{540, 960}, Size{900, 900}}) {
        // The same probes serve both sizes because atWorld applies the fit itself. In the square
        // the height decides the scale, leaving bars at the left and right.
        SCOPED_TRACE(platform::cat(size.width, "x", size.height));
        const auto png = assets.root() / "shot.png";
        ASSERT_TRUE(platform::saveScreenshot(device, assets.catalog(), png, size.width, size.height));
        const Pixels shot = Pixels::fromPng(png);
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(shot.width(), size.width);
        EXPECT_EQ(shot.height(), size.height);

        struct Probe {
            const char* what;
            Vec2 world;
            SDL_Color expected;
        };
        const Probe probes[] = {
            {"png picture tinted red", {-300, 650}, kRed},
            {"svg picture", {300, 650}, kBlue},
            {"inactive object", {-300, 300}, kBackground},
            {"child of an inactive parent", {300, 300}, kBackground},
            {"later sibling on top", {-300, -100}, kRed},
            {"earlier sibling around it", {-300 + 120, -100}, kGreen},
            {"rotated counter-clockwise about its pivot, tinted", {250, -250 + 220}, kYellow},
            {"not where it pointed before turning", {250 + 220, -250}, kBackground},
            {"nor turned the wrong way", {250, -250 - 220}, kBackground},
            {"first quarter of a radial fill", {-250 + 80, -650 + 80}, kWhite},
            {"past the fill amount", {-250 + 80, -650 - 80}, kBackground},
            {"last quarter stays empty", {-250 - 80, -650 + 80}, kBackground},
        };
        for (const Probe& probe : probes) {
            const SDL_Color got = shot.atWorld(probe.world);
            EXPECT_TRUE(near(got, probe.expected))
                << probe.what << ": got " << show(got) << ", expected " << show(probe.expected);
        }
        // Text: some of the label's area is drawn in its colour.
        int yellow = 0;
        // Walks the label's own box, 500 by 100 around (0, 450), at every second unit: 250 x 50 =
        // 12500 samples. Asking for just over 40 yellow ones keeps the test from depending on the
        // glyphs' exact shapes, and the wider tolerance admits somewhat blended pixels.
        for (int x = -250; x < 250; x += 2)
            for (int y = 400; y < 500; y += 2) yellow += near(shot.atWorld({float(x), float(y)}), kYellow, 40);
        EXPECT_GT(yellow, 40);
    }
    // The message is evaluated only when the check fails, and then the list has a first element;
    // front() is never called on an empty one.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The board fills the screen's width and is turned by quarters to bring the chosen colour to
// the player's corner; a picture that large once overflowed the software renderer's
// triangle arithmetic and crashed it.
TEST_F(SceneRendererTest, AScreenWidePictureTurnedByQuartersIsDrawnWholeAndTheRightWayRound) {
    assets.writeText("pictures/quarters.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 2 2\">"
                     "<rect x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#ff0000\"/>"
                     "<rect x=\"1\" y=\"0\" width=\"1\" height=\"1\" fill=\"#00ff00\"/>"
                     "<rect x=\"1\" y=\"1\" width=\"1\" height=\"1\" fill=\"#ffff00\"/>"
                     "<rect x=\"0\" y=\"1\" width=\"1\" height=\"1\" fill=\"#0000ff\"/></svg>\n");
    // Bottom-left, top-left, top-right, bottom-right of the unturned picture.
    const std::array<SDL_Color, 4> quarters{kBlue, kRed, kGreen, kYellow};
    // One point inside each quarter of the board, clockwise from the bottom left. The order must
    // match that of quarters, since the expected colour is found by index.
    const std::array<Vec2, 4> corners{{{-270, -270}, {-270, 270}, {270, 270}, {270, -270}}};
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(platform::cat(turns, " quarter turns counter-clockwise"));
        // A new device for each turn, so each scene holds a single board.
        Device phone;
        phone.build([&] {
            SceneObject& root = phone.createRoot("Scene");
            picture(root, "Board", "quarters", {0, 0}, {ScreenGeometry::kWidth, ScreenGeometry::kWidth})
                .transform()
                .rotation = 90.f * static_cast<float>(turns);
        });
        SoftwareTarget target(assets.catalog());
        const Pixels frame = target.draw(phone, 1);
        for (std::size_t corner = 0; corner < corners.size(); ++corner) {
            // A counter-clockwise quarter turn brings to each corner the colour that was next to
            // it clockwise. After one turn the bottom left, corner 0, shows quarters[1], the red
            // that was at the top left; the remainder by 4 wraps the last corner round to the
            // first.
            const SDL_Color expected = quarters[(corner + static_cast<std::size_t>(turns)) % 4];
            const SDL_Color got = frame.atWorld(corners[corner]);
            EXPECT_TRUE(near(got, expected))
                << "corner " << corner << ": got " << show(got) << ", expected " << show(expected);
        }
    }
}

TEST_F(SceneRendererTest, MissingPictureIsOutlinedInMagentaAndReportedOncePerName) {
    device.build([&] {
        SceneObject& root = device.createRoot("Scene");
        picture(root, "Lost", "no_such_picture", {0, 0}, {400, 400});
        // Shares its missing name with Lost. Two objects over three frames ask for the name six
        // times, yet one warning is expected, so reporting goes by name and not by object or
        // frame.
        picture(root, "LostAgain", "no_such_picture", {0, 500}, {100, 100});
        picture(root, "Sneaky", "../pictures/white", {0, -500}, {100, 100});
    });
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(renderer, nullptr);
    {
        // The inner block ends the scene before its renderer is destroyed. The surface belongs to
        // the test and keeps the pixels after both are gone.
        platform::SceneRenderer scene(renderer, assets.catalog());
        for (int frame = 0; frame < 3; ++frame) scene.draw(device);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyRenderer(renderer);

    const Pixels frame(target.get());
    // Lost is 400 wide around the origin, so its outline passes x -200; Sneaky below is 100 wide,
    // which puts its edge at -50.
    const Vec2 leftEdge = ScreenGeometry::toScreen({-200, 0});
    EXPECT_TRUE(near(frame.at(int(leftEdge.x), int(leftEdge.y)), kMagenta))
        << show(frame.at(int(leftEdge.x), int(leftEdge.y)));
    EXPECT_TRUE(near(frame.atWorld({0, 0}), kBackground)) << "only the outline is drawn";
    // A name reaching outside the pictures folder finds nothing, even though the file exists.
    const Vec2 sneakyEdge = ScreenGeometry::toScreen({-50, -500});
    EXPECT_TRUE(near(frame.at(int(sneakyEdge.x), int(sneakyEdge.y)), kMagenta));
    const auto mentioning = [&](std::string_view name) {
        return std::count_if(warnings.begin(), warnings.end(),
                             [&](const std::string& w) { return w.find(name) != std::string::npos; });
    };
    EXPECT_EQ(mentioning("no_such_picture"), 1);
    EXPECT_GE(mentioning("../pictures/white"), 1);
}

// A screen's button that cannot be pressed, and its label, are drawn darker and fainter; a
// button that does not ask for it (a pawn) keeps its look whether it can be tapped or not.
TEST_F(SceneRendererTest, ADisabledButtonLooksDisabled) {
    platform::Button* shown = nullptr;
    platform::Button* plain = nullptr;
    device.build([&] {
        SceneObject& root = device.createRoot("Scene");
        SceneObject& button = picture(root, "Button", "white", {-200, 0}, {200, 200});
        shown = &button.addComponent<platform::Button>();
        shown->dimsWhenDisabled = true;
        // A child of the button without a button of its own. It reaches 30 from the centre and the
        // button 100, so the probe 70 to the side sees the bare face and the one at the centre
        // sees this picture.
        picture(button, "OnIt", "white", {0, 0}, {60, 60}, {0, 0, 1, 1});
        SceneObject& pawn = picture(root, "Pawn", "white", {200, 0}, {200, 200});
        plain = &pawn.addComponent<platform::Button>();
    });
    SoftwareTarget target(assets.catalog());
    const Pixels enabled = target.draw(device);
    EXPECT_TRUE(near(enabled.atWorld({-200 + 70, 0}), kWhite));
    EXPECT_TRUE(near(enabled.atWorld({-200, 0}), kBlue));

    // Both buttons are switched off, and the same target draws again, so the change has to show in
    // a renderer that has already drawn them enabled.
    shown->interactable = false;
    plain->interactable = false;
    const Pixels disabled = target.draw(device);
    const SDL_Color face = disabled.atWorld({-200 + 70, 0});
    // The two bounds enclose a dimmed white: well under 255, yet above 18 + 40 = 58, so that it
    // still stands out from the background.
    EXPECT_LT(face.r, 190) << show(face);
    EXPECT_GT(face.r, kBackground.r + 40) << "still there: " << show(face);
    const SDL_Color onIt = disabled.atWorld({-200, 0});
    EXPECT_LT(onIt.b, 190) << "what lies on it is dimmed too: " << show(onIt);
    // This button is just as disabled but never set dimsWhenDisabled, so it stays white.
    EXPECT_TRUE(near(disabled.atWorld({200, 0}), kWhite)) << show(disabled.atWorld({200, 0}));
}

TEST_F(SceneRendererTest, ScreenshotRefusesBadSizesAndUnwritablePaths) {
    buildScene();
    struct Case {
        const char* what;
        std::filesystem::path png;
        int width;
        int height;
    };
    const Case cases[] = {
        {"zero width", assets.root() / "a.png", 0, 100},
        {"negative height", assets.root() / "b.png", 100, -1},
        {"absurd size", assets.root() / "c.png", 100000, 100000},
        {"folder that does not exist", assets.root() / "missing" / "d.png", 108, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list grows through the cases, so each failure is measured against the count just
        // before it.
        const auto before = warnings.size();
        EXPECT_FALSE(platform::saveScreenshot(device, assets.catalog(), c.png, c.width, c.height));
        // A refusal must not leave an empty or half-written file behind either.
        EXPECT_FALSE(std::filesystem::exists(c.png));
        EXPECT_GT(warnings.size(), before) << "a failure says why";
    }
}

TEST_F(SceneRendererTest, DownloadedPictureFollowsWhatItsSlotHolds) {
    buildProfilePhoto(device);
    auto& pictures = device.service<DownloadedPictures>();
    // One target for all the steps: a picture kept from an earlier step would show up as the wrong
    // colour after the slot changes.
    SoftwareTarget target(assets.catalog());
    const std::string sprite = DownloadedPictures::spriteOf("profile");
    struct Step {
        const char* what;
        std::function<void()> change;
        SDL_Color centre;
        int tolerance;
    };
    const Step steps[] = {
        {"a PNG put in the slot", [&] { pictures.put("profile", encodedPicture(kRed)); }, kRed, 8},
        {"a JPEG replacing it", [&] { pictures.put("profile", encodedPicture(kGreen, true)); }, kGreen, 24},
        {"the slot emptied", [&] { pictures.remove("profile"); }, kBackground, 8},
        {"a new picture after that", [&] { pictures.put("profile", encodedPicture(kBlue)); }, kBlue, 8},
    };
    // The steps build on each other, as each starts from what the last one left in the slot. The
    // JPEG step has the wider tolerance because its encoding is lossy. With the slot emptied the
    // centre shows background, since just an outline is drawn.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const Pixels frame = target.draw(device);
        EXPECT_TRUE(near(frame.atWorld({0, 0}), step.centre, step.tolerance)) << show(frame.atWorld({0, 0}));
    }
    // The emptied slot is drawn for three frames and still gives one warning.
    EXPECT_EQ(warningsMentioning(sprite), 1) << "only the empty slot is reported, once";
    EXPECT_EQ(warningsMentioning("No picture named"), 0) << "downloaded sprites are not looked up among the assets";
}

TEST_F(SceneRendererTest, UnusableDownloadedPictureIsOutlinedAndReportedOncePerPicture) {
    // Cut to 40 bytes below, this still holds the PNG signature and whole IHDR chunk, 8 + 25 = 33
    // bytes, so its size can be read although the picture is incomplete.
    const std::string png = encodedPicture(kRed);
    // A JPEG start and a frame header stating 60000 x 60000, with nothing after it.
    const std::string hugeJpeg{"\xFF\xD8\xFF\xC0\x00\x11\x08\xEA\x60\xEA\x60\x03", 12};
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // nothing: the device has no downloaded pictures at all
    };
    const Case cases[] = {
        {"bytes that are no picture", std::string("<html>502 Bad Gateway</html>")},
        {"a PNG cut short", png.substr(0, 40)},
        {"a PNG wider than allowed", encodedPicture(kRed, false, 4097, 8)},
        {"a JPEG stating an absurd size", hugeJpeg},
        {"nothing downloaded on the device", std::nullopt},
    };
    const std::string sprite = DownloadedPictures::spriteOf("profile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so the counts of 1 and 2 below concern this case alone.
        warnings.clear();
        Device phone;
        buildProfilePhoto(phone);
        // Without bytes the service is not even asked for, which leaves the device as one that
        // never downloaded anything.
        if (c.bytes) phone.service<DownloadedPictures>().put("profile", *c.bytes);
        SoftwareTarget target(assets.catalog());
        const Pixels frame = target.draw(phone);
        EXPECT_TRUE(near(leftEdgeOfPhoto(frame), kMagenta)) << show(leftEdgeOfPhoto(frame));
        EXPECT_TRUE(near(frame.atWorld({0, 0}), kBackground)) << "only the outline is drawn";
        EXPECT_EQ(warningsMentioning(sprite), 1);
        if (!c.bytes) continue;
        // The same bad bytes sent again are a new picture, reported again.
        phone.service<DownloadedPictures>().put("profile", *c.bytes);
        target.draw(phone);
        // One warning from the first three frames and one from the next three: a report belongs to
        // each put, even when the bytes are equal.
        EXPECT_EQ(warningsMentioning(sprite), 2);
    }
}

}  // namespace

// A frame at the reference size leaves out what a full-screen opaque picture hides and copies
// what lies under a full-screen veil from a frame kept earlier; whatever changes, under the
// veil or over it, every frame must come out exactly as a renderer drawing it whole would.
TEST_F(SceneRendererTest, FramesDrawnFromKeptPixelsAreTheFramesDrawnWhole) {
    assets.writeText("pictures/veil.svg",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"108\" height=\"192\" viewBox=\"0 0 108 192\">"
                     "<rect width=\"108\" height=\"192\" fill=\"#07061a\" opacity=\"0.66\"/></svg>\n");
    assets.addSolidSvg("green", "#00ff00");
    SceneObject *hidden = nullptr, *under = nullptr, *veil = nullptr, *over = nullptr;
    Text* label = nullptr;
    device.build([&] {
        SceneObject& root = device.createRoot("Scene");
        // Comes before the opaque background among its siblings, so it is drawn first and wholly
        // covered.
        hidden = &picture(root, "Hidden", "white", {0, 300}, {200, 200}, {1, 0, 0, 1});
        picture(root, "Background", "blue", {0, 0}, {ScreenGeometry::kWidth, ScreenGeometry::kHeight});
        under = &picture(root, "Under", "white", {-200, 400}, {300, 300}, {1, 1, 0, 1});
        SceneObject& text = root.addChild("Label");
        text.setLocalPosition({0, -500});
        text.transform().size = {600, 100};
        label = &text.addComponent<Text>("UNDER");
        // Drawn after Under and the label and before Over, which sets what lies beneath the veil
        // and what lies on it. It is partly see-through, so changes beneath it still alter the
        // frame.
        veil = &picture(root, "Veil", "veil", {0, 0}, {ScreenGeometry::kWidth, ScreenGeometry::kHeight});
        over = &picture(root, "Over", "green", {100, -100}, {400, 250});
    });
    // What happens before each frame, in turn.
    const std::vector<std::pair<const char*, std::function<void()>>> frames{
        {"first", [] {}},
        {"the same again (the pixels are kept)", [] {}},
        {"the same (drawn from the kept pixels)", [] {}},
        {"the same once more", [] {}},
        {"what the background hides moves",
         [&] {
             // Must not change the frame now, but the new place has to be remembered: the last
             // step takes the background away and this square appears there.
             hidden->setLocalPosition({50, 300});
         }},
        {"over the veil moves",
         [&] {
             // What lies under the veil is unchanged, but the strip that Over leaves must show it
             // again.
             over->setLocalPosition({120, -100});
         }},
        {"under the veil moves",
         [&] {
             // Makes pixels kept from under the veil out of date; drawing from them would leave
             // the square at its old place.
             under->setLocalPosition({-180, 400});
         }},
        {"still again", [] {}},
        {"still, from the kept pixels", [] {}},
        {"a text under the veil changes", [&] { label->text = "CHANGED"; }},
        {"still", [] {}},
        {"still, kept", [] {}},
        {"a tint under the veil changes",
         [&] {
             // Nothing moves here, so a renderer that watched positions alone would go on showing
             // yellow.
             under->get<Image>()->colour = {0, 1, 1, 1};
         }},
        {"a picture under the veil is another", [&] { under->get<Image>()->sprite = "green"; }},
        {"still", [] {}},
        {"the veil goes", [&] { veil->setActive(false); }},
        {"the veil is back", [&] { veil->setActive(true); }},
        {"the background goes", [&] { device.findPath("Scene/Background")->setActive(false); }},
    };
    // Lives through all the changes, unlike the fresh target it is compared with. The unchanged
    // frames in the list matter: they give it the chance to keep pixels and draw from them, so the
    // next change meets a kept copy.
    SoftwareTarget kept(assets.catalog());
    for (const auto& [what, change] : frames) {
        SCOPED_TRACE(what);
        change();
        const Pixels drawn = kept.draw(device, 1);
        // No tolerance: a single pixel that differs in one channel fails, so even a rounding
        // difference in blending the veil would show.
        EXPECT_EQ(drawn.differingFrom(SoftwareTarget::drawnAfresh(device, assets.catalog())), 0);
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// A file's path is one word to the font's own wrapping, which cut it anywhere, mid-name.
TEST_F(SceneRendererTest, APathTooWideForItsLineBreaksAfterItsSeparators) {
    const auto labelled = [&](Device& on, const std::string& text) {
        on.build([&] {
            SceneObject& root = on.createRoot("Scene");
            SceneObject& label = root.addChild("Label");
            // The width and the font size together decide where lines must break. Changing either
            // can call for other breaks in the expected text below.
            label.transform().size = {300, 300};
            label.addComponent<Text>(text).fontSize = 36;
        });
    };
    labelled(device, "Saved to\n/folder/pebblecourt/Screenshot.png");
    Device broken;
    // The expected wrapping written out by hand, with a line break after each separator where the
    // path has to be cut. Equal pixels then prove both the places of the breaks and that the
    // wrapped lines sit where ordinary ones do.
    labelled(broken, "Saved to\n/folder/\npebblecourt/\nScreenshot.png");
    SoftwareTarget target(assets.catalog());
    const Pixels wrapped = target.draw(device, 1);
    EXPECT_EQ(wrapped.differingFrom(SoftwareTarget::drawnAfresh(broken, assets.catalog())), 0);
}
