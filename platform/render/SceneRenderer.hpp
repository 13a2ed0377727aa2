#pragma once
// Draws a device's active scene tree with SDL: roots in order, children in sibling order,
// images (sprite, colour tint, radial fill amount, rotation) and texts, scaled to fit the
// target and letterboxed around the 1080 x 1920 reference screen. Logic never calls this;
// it only changes objects and widgets.
#include <filesystem>
#include <memory>

#include "platform/ScreenCapture.hpp"

struct SDL_Renderer;

namespace platform {

class AssetCatalog;
class Device;

class SceneRenderer {
public:
    struct Options {
        // The former way, for the benchmark's baseline: every vector picture rasterised with
        // headroom and blended, opaque or not.
        bool oldRasters = false;
    };
    SceneRenderer(SDL_Renderer* target, const AssetCatalog& assets, Options options);
    SceneRenderer(SDL_Renderer* target, const AssetCatalog& assets) : SceneRenderer(target, assets, Options{}) {}
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears and draws the tree; the caller presents.
    void draw(const Device& device);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Draws the device's tree with SDL's software renderer, no window needed, and saves a PNG.
bool saveScreenshot(const Device& device, const AssetCatalog& assets, const std::filesystem::path& png,
                    int width = 1080, int height = 1920);

// The screen capture of a program that draws: each picture is drawn anew by saveScreenshot.
class DrawnScreenCapture : public ScreenCapture {
public:
    DrawnScreenCapture(const Device& device, const AssetCatalog& assets) : device_(device), assets_(assets) {}
    bool save(const std::filesystem::path& png) override { return saveScreenshot(device_, assets_, png); }

private:
    const Device& device_;
    const AssetCatalog& assets_;
};

}  // namespace platform
