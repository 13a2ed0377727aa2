// Frame time of the menu and of a match drawn by the software renderer at the reference
// size, beside the former rasterising (every vector picture with headroom, all blended)
// measured in the same run, and the resident memory of a client during a match. It prints
// its numbers; it is no test.
#include <SDL.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "apps/sim/SimTable.hpp"
#include "backend/BackendSettings.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"

namespace {

double residentMegabytes() {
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

// A four-seat match against the computer, played automatically; the same seed each time.
Figures matchFrames(const platform::AssetCatalog& assets, platform::SceneRenderer::Options options, int frames) {
    apps::SimTable table(apps::SimTable::Setup{});
    return drawFrames(table.device(0), assets, options, frames, [&] { return !table.finishedEverywhere(); });
}

// The main menu of a logged-in player; its requests go to a port where nothing answers.
Figures menuFrames(const platform::AssetCatalog& assets, platform::SceneRenderer::Options options, int frames) {
    platform::Device device;
    backend::BackendSettings settings;
    settings.setEveryServer("http://127.0.0.1:9");
    backend::BackendSettings::install(device, std::move(settings));
    scenes::GameSceneBuilder::registerScenes(device);
    device.loadScene(scenes::MenuSceneBuilder::kName);
    device.step();
    return drawFrames(device, assets, options, frames, [] { return true; });
}

void print(const char* what, const Figures& now, const Figures& before) {
    std::printf(
        "%-6s %4zu frames: mean %6.2f ms, p99 %6.2f ms | former rasters: mean %6.2f ms, p99 %6.2f ms "
        "(mean %.2fx)\n",
        what, now.frames, now.mean, now.p99, before.mean, before.p99, now.mean > 0 ? before.mean / now.mean : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    platform::Log::setLevel(platform::LogLevel::Error);
    const double before = residentMegabytes();
    platform::AssetCatalog assets;
    const platform::SceneRenderer::Options exact{}, former{.oldRasters = true};

    // The new way first, so the resident memory is what a client of today holds.
    const Figures matchNow = matchFrames(assets, exact, frames);
    const double during = residentMegabytes();
    const Figures menuNow = menuFrames(assets, exact, frames);
    const Figures matchBefore = matchFrames(assets, former, frames);
    const Figures menuBefore = menuFrames(assets, former, frames);

    std::printf("software renderer at 1080x1920; targets in a match: mean <= 6 ms, p99 <= 10 ms, <= 40 MB\n");
    print("match", matchNow, matchBefore);
    print("menu", menuNow, menuBefore);
    std::printf("resident memory: %.1f MB after the match (%.1f MB before it)\n", during, before);
    return 0;
}
