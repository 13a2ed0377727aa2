// pebblecourt: the game on the desktop, against the computer or passed round one screen,
// and its automation driver, which plays a script of taps and checks with or without a window.
#include <sys/stat.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "apps/driver/BackendChoice.hpp"
#include "apps/driver/EmbeddedBackend.hpp"
#include "apps/driver/LocalMatch.hpp"
#include "apps/driver/ScriptDriver.hpp"
#include "apps/sim/SimOptions.hpp"
#include "backend/BackendSettings.hpp"
#include "platform/Browser.hpp"
#include "platform/DesktopBrowser.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/TextInput.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/FontMeasure.hpp"
#include "platform/render/GameWindow.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScriptHelp = R"(Script commands, one a line (# starts a comment):
  tap PATH                       tap the button or input field where it is drawn
  touch PATH                     the same with a finger: a field brings up the game's keyboard
  type [PATH] TEXT               focus the field at PATH and type TEXT at its end; a quoted
                                 "TEXT" alone goes to the field that has the focus
  key back|e|enter|tab|...       press a key (backspace, delete, left, right, home, end, tab,
                                 backtab and enter edit the focused field; shift+left,
                                 shift+right, shift+home, shift+end and ctrl+a select;
                                 ctrl+c, ctrl+x and ctrl+v copy, cut and paste)
  wait SECONDS                   run the game that long
  until PATH visible|hidden|interactable|text=TEXT [TIMEOUT]   run until it holds (30 s)
  expect PATH visible|hidden|interactable|text=TEXT            check it now
  shot FILE.png                  save a screenshot
  dump [PATH]                    print the tree (or the subtree at PATH) as JSON
  autoplay on|off                let the computer play your seats
  developer on|off               the match's developer keys: key e finishes the seat to
                                 move, key d ends the match drawn
  scroll PATH UNITS              drag the list at PATH with a finger (negative: back up)
  quit                           stop here
PATH is "Root/Child/..." or starts at a name found once in the scene: GameFinishWindow/Window.
TEXT runs to the end of the line. Quote it to end it sooner or to type into the focused
field: until Name text="Ann Lee" 5, type "ann"; inside the quotes write \" and \\.
Headless runs are in virtual time: the game's timers take no time at all, but a server's
answers take the time they take. When a script waits on a server (login, sign-up, tables),
add --real-time so that frames follow the wall clock while it answers.
A failed command prints its line and what was found, and the exit status is 1.)";

struct Settings {
    bool passAndPlay = false;
    bool menu = false;
    bool headless = false;
    bool realTime = false;
    int players = 2;
    int colour = 0;
    std::string mode = "Classic";
    std::string script;
    apps::BackendChoice backend;  // --backend, --settings
    std::uint64_t seed = 0;
    bool seedGiven = false;
};

// Where the preferences live: $XDG_DATA_HOME/pebblecourt or ~/.local/share/pebblecourt, made
// private to the user. Empty (preferences in memory) when there is no usable place.
fs::path dataDir() {
    fs::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        base = xdg;
    else if (home && *home && fs::path(home).is_absolute())
        base = fs::path(home) / ".local" / "share";
    if (base.empty()) {
        platform::Log::warn("No HOME or XDG_DATA_HOME: preferences are kept for this run only");
        return {};
    }
    const fs::path dir = base / "pebblecourt";
    std::error_code ec;
    fs::create_directories(base, ec);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        platform::Log::warn(platform::cat("Cannot make ", dir.string(), ": ", std::strerror(errno),
                                          "; preferences are kept for this run only"));
        return {};
    }
    if (!fs::is_directory(dir, ec)) {
        platform::Log::warn(platform::cat(dir.string(), " is not a folder; preferences are kept for this run only"));
        return {};
    }
    return dir;
}

// A folder of this run's own, for a game that has no usual place for its data: its database
// and preferences never mix with another game's.
fs::path ownDataDir() {
    std::string pattern = (fs::temp_directory_path() / "pebblecourt-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        platform::Log::warn(platform::cat("Cannot make a data folder of this run's own: ", std::strerror(errno)));
        return {};
    }
    platform::Log::warn(platform::cat("This run keeps its data in ", pattern));
    return pattern;
}

std::optional<std::uint64_t> parseSeed(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

apps::LocalMatch::Setup matchSetup(const Settings& s) {
    apps::LocalMatch::Setup setup;
    setup.againstComputer = !s.passAndPlay;
    setup.players = s.players;
    setup.mode = *apps::parseMode(s.mode);  // checked by the command line
    setup.colour = s.colour;
    return setup;
}

// The login screen first, as a phone starts; the match options are not used.
bool startAtLogin(platform::Device& device) {
    scenes::GameSceneBuilder::registerScenes(device);
    device.loadScene(scenes::LoginSplashBuilder::kName);
    device.step();  // the scene loads at the end of this frame
    return device.activeScene() == scenes::LoginSplashBuilder::kName;
}

bool startFirstScene(platform::Device& device, const Settings& s) {
    return s.menu ? startAtLogin(device) : apps::LocalMatch::start(device, matchSetup(s));
}

constexpr std::chrono::milliseconds kNetworkWaitPerFrame{5};

int runHeadless(const Settings& s, std::istream& script) {
    // No data folder: a run depends on its script and seed only.
    platform::Device device(platform::Device::Options{"phone", s.seed, {}});
    backend::BackendSettings::install(device, s.backend.settings({}));
    // In virtual time a frame lasts no time at all: while a request is on its way each frame
    // gives the network a few milliseconds, so that a script's timeouts cover a real answer
    // (the room service's as the REST servers').
    if (!s.realTime) {
        auto rooms = std::make_unique<platform::EnetRealtimeClient>(device);
        rooms->setAnswerWait(kNetworkWaitPerFrame);
        device.installService<platform::RealtimeClient>(std::move(rooms));
    }
    if (!startFirstScene(device, s)) {
        std::cerr << "pebblecourt: the first scene did not load\n";
        return 1;
    }
    platform::AssetCatalog assets;
    device.installService<platform::ScreenCapture>(std::make_unique<platform::DrawnScreenCapture>(device, assets));
    // Carets land where the screenshots draw them.
    platform::TextInput::of(device).setMeasure(std::make_shared<platform::FontMeasure>(assets));
    if (!s.realTime) platform::WebClient::of(device).setFrameWait(kNetworkWaitPerFrame);
    apps::ScriptDriver::Options options;
    options.realTime = s.realTime;
    options.seed = s.seed;
    options.assets = &assets;
    apps::ScriptDriver driver(device, options);
    return driver.run(script);
}

int runWindowed(const Settings& s, std::istream* script) {
    platform::AssetCatalog assets;
    platform::GameWindow window("Pebblecourt", assets);
    if (!window.open()) {
        std::cerr << "pebblecourt: cannot open a window (is there a display?); "
                     "--headless --script FILE plays without one\n";
        return 1;
    }
    fs::path data = dataDir();
    if (data.empty()) data = ownDataDir();
    auto settings = s.backend.settings(data);
    // Declared before the device: the services outlive the requests the device sends them.
    apps::EmbeddedBackend services;
    if (s.backend.embeddedWanted(settings, data)) {
        const auto port = apps::EmbeddedBackend::portOf(settings.baseUrl(backend::Server::Account));
        // They may serve elsewhere than the settings say, when another program holds the port.
        if (services.start(data, port) && services.port() != port)
            settings.setEveryServer(platform::cat("http://", apps::EmbeddedBackend::kAddress, ":", services.port()));
    }
    platform::Device device(platform::Device::Options{"phone", s.seed, data});
    // Before any scene, so a match started straight away shares the deployment's store link.
    backend::BackendSettings::install(device, std::move(settings));
    device.installService<platform::ScreenCapture>(std::make_unique<platform::DrawnScreenCapture>(device, assets));
    // The site's pages open in the person's own browser.
    device.installService<platform::Browser>(std::make_unique<platform::DesktopBrowser>());
    if (!startFirstScene(device, s)) {
        std::cerr << "pebblecourt: the first scene did not load\n";
        return 1;
    }
    if (script) {
        apps::ScriptDriver::Options options;
        options.seed = s.seed;
        options.assets = &assets;
        options.frame = [&] { return window.frame(device); };
        apps::ScriptDriver driver(device, options);
        if (driver.run(*script) != 0) return 1;
        if (driver.quitRequested()) return 0;
    }
    window.run(device);  // after a script the person carries on
    return 0;
}

}  // namespace

static int run(int argc, char** argv) {
    CLI::App app{"Pebblecourt: Ludo on one phone, against the computer or passed round"};
    app.footer(kScriptHelp);
    Settings s;
    bool offlineAsked = false;
    auto* offline = app.add_flag("--offline", offlineAsked, "start a match against the computer");
    auto* passAndPlay =
        app.add_flag("--pass-and-play", s.passAndPlay, "several people take turns on this screen")->excludes(offline);
    auto* menu =
        app.add_flag("--menu", s.menu, "start at the login screen (the default)")->excludes(offline, passAndPlay);
    // A match's own options start that match; they mean nothing at the login screen.
    auto* players = app.add_option("--players", s.players, "seats: 2 or 4 (default 2)")
                        ->check(CLI::IsMember({2, 4}))
                        ->excludes(menu);
    auto* mode = app.add_option("--mode", s.mode, "Classic, Master or Quick (default Classic)")
                     ->check(CLI::IsMember({"Classic", "Master", "Quick"}))
                     ->excludes(menu);
    auto* colour = app.add_option("--colour", s.colour, "your pawns: 0 blue, 1 red, 2 green, 3 yellow (default 0)")
                       ->check(CLI::Range(0, 3))
                       ->excludes(menu);
    auto* script = app.add_option("--script", s.script, "run this driver script (- reads standard input)");
    app.add_option("--backend", s.backend.backendUrl,
                   "talk to the servers at this base URL, such as http://127.0.0.1:8080")
        ->check(CLI::Validator(
            [](std::string& url) {
                return backend::BackendSettings().setEveryServer(url, "--backend")
                           ? std::string()
                           : "the backend must be an http:// or https:// URL";
            },
            "URL"));
    app.add_option("--settings", s.backend.settingsFile, "read the backend settings (backend.cfg lines) from this file")
        ->check(CLI::ExistingFile);
    auto* headless = app.add_flag("--headless", s.headless, "no window, virtual time; needs --script")->needs(script);
    app.add_flag("--real-time", s.realTime,
                 "headless frames follow the wall clock: for scripts that wait on a server's answers")
        ->needs(headless);
    std::string seedText;
    auto* seed =
        app.add_option("--seed", seedText, "the device's seed, 0 to 2^64-1 (default 1 headless, random otherwise)")
            ->check(CLI::Validator(
                [](std::string& text) {
                    return parseSeed(text) ? std::string() : "the seed must be a whole number from 0 to 2^64-1";
                },
                "UINT64"));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;  // --help answers 0; every mistake 2
    }
    // Without a match asked for, the game starts as a phone does: at the login screen.
    const bool matchAsked = offlineAsked || s.passAndPlay || players->count() + mode->count() + colour->count() > 0;
    s.menu = !matchAsked;
    s.seedGiven = seed->count() > 0;
    if (s.seedGiven)
        s.seed = *parseSeed(seedText);
    else
        s.seed = s.headless ? 1 : std::random_device{}();
    if (auto problem = apps::LocalMatch::problem(matchSetup(s))) {
        std::cerr << "pebblecourt: " << *problem << "\n";
        return 2;
    }

    std::ifstream file;
    std::istream* in = nullptr;
    if (!s.script.empty()) {
        in = &std::cin;
        if (s.script != "-") {
            file.open(s.script);
            if (!file) {
                std::cerr << "pebblecourt: cannot read the script " << s.script << "\n";
                return 2;
            }
            in = &file;
        }
    }
    // A headless run's output is its dumps and failures; the game's chatter stays below warnings.
    if (s.headless && !std::getenv("PEBBLE_LOG_LEVEL")) platform::Log::setLevel(platform::LogLevel::Warn);
    return s.headless ? runHeadless(s, *in) : runWindowed(s, in);
}

// Whatever escapes is reported as a failure with its reason, not as an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pebblecourt: %s\n", e.what());
        return 1;
    }
}
