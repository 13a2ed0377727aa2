// Frame time of the screens a player spends time on (the menu, its panels and dialogs, the
// table selection, the search for players, a match and its results window) drawn by the
// software renderer at the reference size, each beside the former rasterising (every vector
// picture with headroom, all blended) measured in the same run, and the resident memory of
// a client. It prints its numbers; it is no test.
#include <SDL.h>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/driver/ScriptDriver.hpp"
#include "apps/sim/SimTable.hpp"
#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "match/GameManager.hpp"
#include "online/Matchmaker.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace {

// What the process holds; `trimmed`: without the heap it freed and has not handed back yet
// (each screen is a phone of its own, gone once it is measured).
double residentMegabytes(bool trimmed = false) {
    if (trimmed) malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Figures {
    double mean = 0;
    double p99 = 0;
    std::size_t frames = 0;
};

Figures summary(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    f.mean = sum / static_cast<double>(ms.size());
    f.p99 = ms[ms.size() * 99 / 100];
    return f;
}

// Draws `frames` frames of the device into a 1080 x 1920 software target, stepping it before
// each; the first frame loads the pictures and is not counted.
Figures drawFrames(platform::Device& device, const platform::AssetCatalog& assets,
                   platform::SceneRenderer::Options options, int frames, const std::function<bool()>& goesOn) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::cerr << "render_bench: no software renderer: " << SDL_GetError() << "\n";
        std::exit(1);
    }
    std::vector<double> ms;
    {
        platform::SceneRenderer scene(renderer, assets, options);
        scene.draw(device);
        for (int i = 0; i < frames && goesOn(); ++i) {
            device.step(1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            scene.draw(device);
            SDL_RenderFlush(renderer);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return summary(std::move(ms));
}

// What the bench draws: a screen reached from the menu by driver lines, or a match.
struct Screen {
    const char* name;
    std::vector<std::string> steps;  // driver lines from the menu
    bool searching = false;          // then a search for players starts (no room service answers it)
    enum class Match { None, Playing, Results } match = Match::None;
};

const std::vector<Screen> kScreens{
    {"match", {}, false, Screen::Match::Playing},
    {"results", {}, false, Screen::Match::Results},
    {"menu", {}},
    {"tables", {"tap Menu/PlayOnline", "wait 0.6", "tap Tables/TableList/List/Table1"}},
    {"search", {"tap Menu/PlayOnline", "wait 0.6", "tap Tables/TableList/List/Table0"}, true},
    {"friends", {"tap Menu/PlayOnline", "wait 0.6", "tap Tables/OpenFriends", "wait 0.5"}},
    {"dialog",
     {"tap Menu/PlayOnline", "wait 0.6", "scroll Tables/TableList 300", "tap Tables/TableList/List/Table5",
      "tap Tables/Play", "wait 0.5"}},
    {"store", {"tap Menu/Store", "wait 0.5"}},
    {"keyboard", {"tap Menu/Wallet", "touch MenuScene/Wallet/Amount", "wait 0.5"}},
};

// The server's usual tables: six for two players, five for four.
void fillTables(backend::APIManager& api) {
    using match::Betting;
    using match::BettingType;
    auto coins = [](std::int64_t whole) { return platform::Money::coins(whole); };
    api.twoPlayerBetting.clear();
    api.fourPlayerBetting.clear();
    std::size_t id = 1;
    for (std::int64_t fee : {10, 25, 50, 100, 250, 500})
        api.twoPlayerBetting.push_back(
            {std::to_string(id++), Betting(BettingType::TwoPlayer, coins(fee), coins(fee * 18 / 10)), "", "", ""});
    for (std::int64_t fee : {10, 25, 50, 100, 250})
        api.fourPlayerBetting.push_back(
            {std::to_string(id++), Betting(BettingType::FourPlayer, coins(fee), coins(fee * 36 / 10)), "", "", ""});
}

// The menu of a logged-in player with 100 coins; the requests go to a port where nothing
// answers, and the tables are the bench's.
void openMenu(platform::Device& device) {
    backend::BackendSettings settings;
    settings.setEveryServer("http://127.0.0.1:9");
    backend::BackendSettings::install(device, std::move(settings));
    scenes::GameSceneBuilder::registerScenes(device);
    {
        platform::Device::Scope scope(device);
        auto& game = match::GameManager::Instance();
        game.userID = "PEBBLE24";
        game.nameMy = "asha";
        game.coinsCount = platform::Money::coins(100);
    }
    device.loadScene(scenes::MenuSceneBuilder::kName);
    device.step();
    auto& api = *device.findComponent<backend::APIManager>(true);
    device.runUntil([&] { return api.requestsInFlight() == 0; }, 30);
    fillTables(api);
    device.step();
}

void reach(platform::Device& device, const platform::AssetCatalog& assets, const Screen& screen) {
    std::ostringstream out, err;
    apps::ScriptDriver::Options options;
    options.assets = &assets;
    options.out = &out;
    options.err = &err;
    apps::ScriptDriver driver(device, std::move(options));
    for (const std::string& line : screen.steps)
        if (const auto problem = driver.execute(line)) {
            std::cerr << "render_bench: " << screen.name << ": " << line << ": " << *problem << "\n";
            std::exit(1);
        }
    if (screen.searching) {
        auto& matchmaker = online::Matchmaker::of(device);
        device.runUntil(
            [&] {
                platform::Device::Scope scope(device);
                return matchmaker.JoinRoomAndStartGame();
            },
            1);
        device.step();
    }
}

// Draws the screen on a fresh phone; `picture` names a PNG of its first frame to write.
Figures screenFrames(const Screen& screen, const platform::AssetCatalog& assets,
                     platform::SceneRenderer::Options options, int frames, const std::filesystem::path& picture) {
    if (screen.match != Screen::Match::None) {
        // A four-seat match against the computer, played automatically; the same seed each time.
        apps::SimTable table(apps::SimTable::Setup{});
        if (screen.match == Screen::Match::Results && !table.playOut(3600)) {
            std::cerr << "render_bench: the match did not end\n";
            std::exit(1);
        }
        if (!picture.empty()) platform::saveScreenshot(table.device(0), assets, picture);
        const bool results = screen.match == Screen::Match::Results;
        return drawFrames(table.device(0), assets, options, frames,
                          [&] { return results || !table.finishedEverywhere(); });
    }
    platform::Device device;
    device.installService<platform::RealtimeClient>(std::make_unique<platform::EnetRealtimeClient>(device));
    openMenu(device);
    reach(device, assets, screen);
    if (!picture.empty()) platform::saveScreenshot(device, assets, picture);
    return drawFrames(device, assets, options, frames, [] { return true; });
}

void print(const char* what, const Figures& now, const Figures& before) {
    std::printf(
        "%-8s %4zu frames: mean %6.2f ms, p99 %6.2f ms | former rasters: mean %6.2f ms, p99 %6.2f ms "
        "(mean %.2fx)\n",
        what, now.frames, now.mean, now.p99, before.mean, before.p99, now.mean > 0 ? before.mean / now.mean : 0.0);
}

}  // namespace

// render_bench [FRAMES] [--screen NAME]... [--pictures FOLDER]: only the named screens (to
// profile one); the folder gets each screen's first frame as NAME.png.
int main(int argc, char** argv) {
    int frames = 300;
    std::filesystem::path pictures;
    std::vector<Screen> screens;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pictures" && i + 1 < argc) {
            pictures = argv[++i];
        } else if (arg == "--screen" && i + 1 < argc) {
            const std::string name = argv[++i];
            const auto found =
                std::find_if(kScreens.begin(), kScreens.end(), [&](const Screen& s) { return s.name == name; });
            if (found == kScreens.end()) {
                std::cerr << "render_bench: no screen named " << name << "\n";
                return 2;
            }
            screens.push_back(*found);
        } else {
            frames = std::max(10, std::atoi(arg.c_str()));
        }
    }
    if (screens.empty()) screens = kScreens;
    platform::Log::setLevel(platform::LogLevel::Error);
    const double before = residentMegabytes();
    platform::AssetCatalog assets;
    const platform::SceneRenderer::Options exact{}, former{.oldRasters = true};

    // The new way first, so the resident memory is what a client of today holds.
    std::vector<Figures> now;
    double afterFirst = 0;
    for (const Screen& screen : screens) {
        now.push_back(screenFrames(screen, assets, exact, frames,
                                   pictures.empty() ? pictures : pictures / (std::string(screen.name) + ".png")));
        if (afterFirst == 0) afterFirst = residentMegabytes();
    }
    const double afterAll = residentMegabytes(true);
    std::vector<Figures> formerFigures;
    for (const Screen& screen : screens) formerFigures.push_back(screenFrames(screen, assets, former, frames, ""));

    std::printf("software renderer at 1080x1920; targets: mean <= 6 ms, p99 <= 10 ms, <= 40 MB\n");
    for (std::size_t i = 0; i < screens.size(); ++i) print(screens[i].name, now[i], formerFigures[i]);
    std::printf(
        "resident memory: %.1f MB after the %s, %.1f MB after every screen with the freed heap handed back (%.1f MB "
        "before them)\n",
        afterFirst, screens.front().name, afterAll, before);
    return 0;
}
