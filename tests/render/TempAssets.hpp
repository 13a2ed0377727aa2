/*
 * Gives each drawing test its own assets folder on disk, filled with plain pictures and removed
 * again with the object. The constructor makes the folder, the add and write methods put files
 * into it, and catalog() opens an AssetCatalog on its root. The object has to outlive whatever
 * still reads those files.
 */
#pragma once
// A throw-away assets folder with pictures made on the spot, for the drawing tests.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/AssetCatalog.hpp"

class TempAssets {
public:
    TempAssets() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart and the counter keeps objects within one
        // run apart, as in "pebble-render-4711-0".
        root_ = std::filesystem::temp_directory_path() /
                ("pebble-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder left by an earlier run may already have this name.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "pictures");
    }
    ~TempAssets() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(root_, ec);
    }
    // A copy would delete the same folder a second time, while the other object still uses it.
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path pictures() const { return root_ / "pictures"; }
    platform::AssetCatalog catalog() const { return platform::AssetCatalog(root_); }

    // A square PNG of one colour.
    void addSolidPng(const std::string& name, SDL_Color colour, int side = 16) const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, colour.a));
        IMG_SavePNG(s, (pictures() / (name + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }
    // A square SVG filled with one colour, given as "#rrggbb".
    void addSolidSvg(const std::string& name, const std::string& fill) const {
        writeText("pictures/" + name + ".svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
                  "<rect x=\"0\" y=\"0\" width=\"64\" height=\"64\" fill=\"" +
                      fill + "\"/></svg>\n");
    }
    void writeText(const std::string& relative, const std::string& text) const {
        // An ofstream does not create missing directories.
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }

private:
    std::filesystem::path root_;
};
