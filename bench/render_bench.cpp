// Frame time of the game scene drawn by the software renderer at the reference size, and
// the resident memory of a client during a match. It prints its numbers; it is no test.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <unistd.h>
#include <vector>

#include "apps/sim/SimTable.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/SceneRenderer.hpp"

namespace {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    platform::Log::setLevel(platform::LogLevel::Error);
    const double before = residentMegabytes();

    apps::SimTable::Setup setup;  // a four-seat match against the computer, played automatically
    apps::SimTable table(setup);
    platform::Device& device = table.device(0);
    platform::AssetCatalog assets;

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::cerr << "render_bench: no software renderer: " << SDL_GetError() << "\n";
        return 1;
    }
    std::vector<double> milliseconds;
    {
        platform::SceneRenderer scene(renderer, assets);
        scene.draw(device);  // the first frame loads the pictures
        for (int i = 0; i < frames && !table.finishedEverywhere(); ++i) {
            device.step(1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            scene.draw(device);
            SDL_RenderFlush(renderer);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);

    std::sort(milliseconds.begin(), milliseconds.end());
    double sum = 0;
    for (double m : milliseconds) sum += m;
    const double mean = milliseconds.empty() ? 0 : sum / static_cast<double>(milliseconds.size());
    const double p99 = milliseconds.empty() ? 0 : milliseconds[milliseconds.size() * 99 / 100];
    std::printf("frames drawn: %zu at 1080x1920 (software renderer)\n", milliseconds.size());
    std::printf("frame time: mean %.2f ms, p99 %.2f ms; budget at 60 fps 16.67 ms (mean/budget %.2f)\n", mean, p99,
                mean / 16.667);
    std::printf("resident memory: %.1f MB during the match (%.1f MB before it)\n", residentMegabytes(), before);
    return 0;
}
