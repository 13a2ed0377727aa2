/*
 * Opens one font on first use and resizes it on request, so width() and callers of at() share a
 * single handle. Widths are measured at a rounded pixel size, then scaled back. Failed library
 * start, absent file or failed open leaves only the fallback.
 */
#include "platform/render/FontMeasure.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/Log.hpp"
#include "platform/render/AssetCatalog.hpp"

namespace platform {

struct FontMeasure::Impl {
    ~Impl() {
        // The font has to be closed while the library is still running.
        if (font) TTF_CloseFont(font);
        if (ttfReady) TTF_Quit();
    }
    std::optional<std::filesystem::path> file;
    bool ttfReady = false;
    bool missing = false;
    TTF_Font* font = nullptr;
    int pixels = 0;
    FixedWidthMeasure fallback;
};

FontMeasure::FontMeasure(const AssetCatalog& assets) : impl_(std::make_unique<Impl>()) {
    impl_->ttfReady = TTF_Init() == 0;
    impl_->file = assets.font();
    impl_->missing = !impl_->ttfReady || !impl_->file;
}

FontMeasure::~FontMeasure() = default;

int FontMeasure::renderedSize(float exactPixels) {
    const int rounded = static_cast<int>(std::lround(exactPixels));
    // Above 40 this picks the nearest multiple of 4: 41 gives 40, 42 gives 44.
    return rounded <= 40 ? std::max(rounded, 1) : (rounded + 2) / 4 * 4;
}

TTF_Font* FontMeasure::at(int pixelSize) const {
    Impl& i = *impl_;
    if (i.missing) return nullptr;
    if (!i.font) {
        i.font = TTF_OpenFont(i.file->string().c_str(), pixelSize);
        if (!i.font) {
            Log::error(cat("Texts are not drawn: no usable DejaVu Sans font (", TTF_GetError(), ")"));
            // Stops later calls from retrying the open and logging again.
            i.missing = true;
            return nullptr;
        }
        TTF_SetFontWrappedAlign(i.font, TTF_WRAPPED_ALIGN_CENTER);
        i.pixels = pixelSize;
    }
    if (i.pixels != pixelSize && TTF_SetFontSize(i.font, pixelSize) == 0) i.pixels = pixelSize;
    return i.font;
}

float FontMeasure::width(std::string_view utf8, float fontSize) const {
    // The negated test also catches a NaN size.
    if (utf8.empty() || !(fontSize >= 1)) return 0;
    const int pixels = renderedSize(fontSize);
    TTF_Font* font = at(pixels);
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h) != 0)
        return impl_->fallback.width(utf8, fontSize);
    // For size 41 the text is measured at 40, then widened by 41/40.
    return static_cast<float>(w) * fontSize / static_cast<float>(pixels);
}

}  // namespace platform
