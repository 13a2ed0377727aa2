#pragma once
// Measures text with the font the renderer draws it in, at the pixel sizes it renders at,
// so a caret placed by the logic lands where the renderer draws it. Without a usable font
// it falls back to a fixed advance.
#include <memory>
#include <string_view>

#include "platform/TextMeasure.hpp"

// SDL_ttf's own forward declaration, repeated so this header needs no SDL include.
typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)

namespace platform {

class AssetCatalog;

class FontMeasure : public TextMeasure {
public:
    explicit FontMeasure(const AssetCatalog& assets);
    ~FontMeasure() override;
    FontMeasure(const FontMeasure&) = delete;
    FontMeasure& operator=(const FontMeasure&) = delete;

    float width(std::string_view utf8, float fontSize) const override;
    // The font at a pixel size, or null when there is none.
    TTF_Font* at(int pixelSize) const;
    // Large sizes snap to a few pixels so that an object that grows or shrinks does not
    // render a new label every frame; the label is scaled to the exact size when drawn.
    static int renderedSize(float exactPixels);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
