#pragma once
// Reading back what the renderer drew: pixels of a surface or a saved screenshot, found by
// reference-screen or scene position, and colour comparisons that say what they saw.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Log.hpp"
#include "platform/ScreenGeometry.hpp"

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline bool near(SDL_Color a, SDL_Color b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(SDL_Color c) { return platform::cat("(", int(c.r), ",", int(c.g), ",", int(c.b), ")"); }

// Pixels of a picture, read in one fixed layout whatever format it was saved in.
class Pixels {
public:
    explicit Pixels(SDL_Surface* source)
        : surface_(source ? SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0) : nullptr) {}
    static Pixels fromPng(const std::filesystem::path& png) {
        SurfacePtr loaded(IMG_Load(png.string().c_str()));
        return Pixels(loaded.get());
    }
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    SDL_Color at(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t{y} * surface_->pitch;
        const Uint8* p = row + std::ptrdiff_t{x} * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The pixel where a reference-screen point lands once the screen is fitted, letterboxed, into the picture.
    SDL_Color atReference(platform::Vec2 screen) const {
        const auto w = static_cast<float>(width());
        const auto h = static_cast<float>(height());
        const float scale = std::min(w / platform::ScreenGeometry::kWidth, h / platform::ScreenGeometry::kHeight);
        const float left = (w - platform::ScreenGeometry::kWidth * scale) / 2;
        const float top = (h - platform::ScreenGeometry::kHeight * scale) / 2;
        return at(static_cast<int>(left + screen.x * scale), static_cast<int>(top + screen.y * scale));
    }
    SDL_Color atWorld(platform::Vec2 world) const { return atReference(platform::ScreenGeometry::toScreen(world)); }
    // How many pixels differ in any channel from the other picture's (of the same size).
    long differingFrom(const Pixels& other) const {
        long differing = 0;
        for (int y = 0; y < height(); ++y) {
            const auto* row = static_cast<const Uint8*>(surface_->pixels) + std::ptrdiff_t{y} * surface_->pitch;
            const auto* otherRow =
                static_cast<const Uint8*>(other.surface_->pixels) + std::ptrdiff_t{y} * other.surface_->pitch;
            if (std::equal(row, row + std::ptrdiff_t{width()} * 4, otherRow)) continue;
            for (int x = 0; x < width(); ++x) {
                const SDL_Color a = at(x, y), b = other.at(x, y);
                differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            }
        }
        return differing;
    }

private:
    SurfacePtr surface_;
};
