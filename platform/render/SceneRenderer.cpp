#include "platform/render/SceneRenderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/Button.hpp"
#include "platform/Device.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/ScrollView.hpp"
#include "platform/Text.hpp"
#include "platform/TextInput.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/FontMeasure.hpp"

namespace platform {

namespace {

constexpr int kReferenceWidth = static_cast<int>(ScreenGeometry::kWidth);
constexpr int kReferenceHeight = static_cast<int>(ScreenGeometry::kHeight);
constexpr SDL_Color kBackground{18, 22, 30, 255};
constexpr SDL_Color kMissingPicture{255, 0, 255, 255};
// Behind the selected part of a field's text.
constexpr SDL_Color kSelection{110, 170, 255, 140};
constexpr std::size_t kLabelCacheSize = 512;
// Pictures drawn from vector files are rasterised at most this wide.
constexpr int kLargestVectorRaster = 2048;
constexpr float kLargestFontPixels = 512;
constexpr int kLargestScreenshotSide = 8192;
// Downloaded pictures come from a server: anything wider or taller is refused before decoding.
constexpr int kLargestDownloadedSide = 4096;
constexpr std::size_t kLargestDownloadedBytes = 64u << 20;
constexpr float kPi = 3.14159265358979f;

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color toSdl(Colour c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

Vec2 worldScaleOf(const SceneObject& object) {
    Vec2 s{1, 1};
    for (const SceneObject* p = &object; p; p = p->parent()) {
        s.x *= p->transform().scale.x;
        s.y *= p->transform().scale.y;
    }
    return s;
}

SDL_RendererFlip flipOf(Vec2 worldScale) {
    int flip = SDL_FLIP_NONE;
    if (worldScale.x < 0) flip |= SDL_FLIP_HORIZONTAL;
    if (worldScale.y < 0) flip |= SDL_FLIP_VERTICAL;
    return static_cast<SDL_RendererFlip>(flip);
}

SDL_FPoint rotateAbout(SDL_FPoint p, SDL_FPoint centre, float cosA, float sinA) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * cosA - dy * sinA, centre.y + dx * sinA + dy * cosA};
}

// Where the object's pivot lands on the reference screen.
SDL_FPoint pivotOnScreen(const SceneObject& object) {
    const Vec2 p = ScreenGeometry::toScreen(object.worldPosition());
    return {p.x, p.y};
}

bool isVectorFile(const std::filesystem::path& file) { return file.extension() == ".svg"; }

// A picture is rasterised at the size it is shown, so drawing it is a plain copy. One that
// keeps growing is animating its scale: rasterising it again costs a file read, so it grows
// in coarse steps with headroom instead of being rasterised every frame.
int rasterWidthFor(float pixels, bool animating) {
    if (!animating) return std::clamp(static_cast<int>(std::ceil(pixels - 0.05f)), 1, kLargestVectorRaster);
    const int stepped = (static_cast<int>(std::ceil(pixels * 1.25f)) + 63) / 64 * 64;
    return std::clamp(stepped, 64, kLargestVectorRaster);
}

// Whether every pixel is fully opaque: such a picture is copied without blending.
bool isOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (format->Amask == 0) return true;
    if (format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::ptrdiff_t{y} * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}

// The sector of a radial fill: unit-square points from 12 o'clock clockwise to `amount`
// of the way round, the square's corners included where the sweep passes them.
std::vector<SDL_FPoint> radialOutline(float amount) {
    std::vector<SDL_FPoint> points{{0.5f, 0.f}};
    constexpr std::array<SDL_FPoint, 4> kCorners{{{1, 0}, {1, 1}, {0, 1}, {0, 0}}};
    const float end = amount * 360.f;
    for (int i = 0; i < 4; ++i)
        if (45.f + 90.f * static_cast<float>(i) < end) points.push_back(kCorners[static_cast<std::size_t>(i)]);
    const float theta = end * kPi / 180.f;
    const float dx = std::sin(theta), dy = -std::cos(theta);
    const float t = 0.5f / std::max(std::abs(dx), std::abs(dy));
    points.push_back({0.5f + t * dx, 0.5f + t * dy});
    return points;
}

// Where a texture goes: a reference-screen rect, turned about a pivot, maybe mirrored.
struct Placement {
    SDL_FRect rect{};
    SDL_FPoint pivot{};
    double degreesClockwise = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// SDL's software renderer works out each texel in 32-bit integers from the triangle's area:
// past about 2^29 for (doubled area in target pixels) x (the texture's longer side) it
// overflows and reads outside the texture (a full-width board crashed, or came out scrambled).
// Triangles are halved until they stay well below that.
constexpr float kLargestAreaTimesTexels = float(1 << 26);

float doubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                    (c.position.x - a.position.x) * (b.position.y - a.position.y));
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    return {{(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2},
            a.color,
            {(a.tex_coord.x + b.tex_coord.x) / 2, (a.tex_coord.y + b.tex_coord.y) / 2}};
}

// Splitting at the edges' midpoints keeps the texture mapping exactly as it was. The depth
// bound stops a runaway object size (a scale gone to infinity) from splitting for ever.
void addTriangle(std::vector<SDL_Vertex>& vertices, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                 float largestDoubledArea, int splitsLeft = 8) {
    if (splitsLeft > 0 && doubledArea(a, b, c) > largestDoubledArea) {
        const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
        for (const auto& [p, q, r] :
             {std::array{a, ab, ca}, std::array{ab, b, bc}, std::array{ca, bc, c}, std::array{ab, bc, ca}})
            addTriangle(vertices, p, q, r, largestDoubledArea, splitsLeft - 1);
        return;
    }
    vertices.insert(vertices.end(), {a, b, c});
}

// The largest doubled triangle area, in reference units, the renderer draws safely with this texture.
float largestSafeDoubledArea(SDL_Renderer* target, SDL_Texture* texture) {
    int width = 1, height = 1;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(target, &scaleX, &scaleY);
    const float targetPixelsPerUnit = std::max(scaleX * scaleY, 1e-4f);
    return kLargestAreaTimesTexels / (targetPixelsPerUnit * static_cast<float>(std::max({width, height, 1})));
}

// What one drawing call depends on, hashed (FNV-1a) to tell a frame's calls from the last one's.
class CallHash {
public:
    template <class T>
    CallHash& add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return addBytes(&value, sizeof value);
    }
    // Which object, by its address: a texture's pixels never change while it lives.
    CallHash& addAddress(const void* object) { return add(reinterpret_cast<std::uintptr_t>(object)); }
    CallHash& addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
        return *this;
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// Whether a call fills the whole reference screen, and how.
enum class Cover { None, Opaque, Veil };

constexpr std::size_t kNoCall = static_cast<std::size_t>(-1);

struct PictureSize {
    int width = 0;
    int height = 0;
};

std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A PNG states its size in the header chunk, which must come first.
std::optional<PictureSize> pngSize(std::string_view bytes) {
    constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    if (bytes.size() < 24 || !bytes.starts_with(kSignature) || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    const std::uint32_t w = bigEndian(bytes, 16, 4), h = bigEndian(bytes, 20, 4);
    if (w > INT32_MAX || h > INT32_MAX) return PictureSize{INT32_MAX, INT32_MAX};
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

bool isJpegFrameStart(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A JPEG states its size in the frame header, found by walking the segments before it.
std::optional<PictureSize> jpegSize(std::string_view bytes) {
    if (bytes.size() < 4 || bigEndian(bytes, 0, 2) != 0xFFD8) return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2) return std::nullopt;
        if (isJpegFrameStart(marker)) {
            if (at + 9 > bytes.size()) return std::nullopt;
            const std::uint32_t height = bigEndian(bytes, at + 5, 2), width = bigEndian(bytes, at + 7, 2);
            return PictureSize{static_cast<int>(width), static_cast<int>(height)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureSize> statedSize(std::string_view bytes) {
    if (auto size = pngSize(bytes)) return size;
    return jpegSize(bytes);
}

bool fitsDownloadBound(PictureSize size) {
    return size.width <= kLargestDownloadedSide && size.height <= kLargestDownloadedSide;
}

}  // namespace

struct SceneRenderer::Impl {
    struct Picture {
        std::optional<std::filesystem::path> file;
        TexturePtr texture;
        int width = 0;
        int height = 0;
        bool unusable = false;
        bool sizeSettled = false;  // no sharper raster can be had
        bool opaque = false;
        int growths = 0;  // rasterised again to be drawn larger
    };
    // A picture decoded from a downloaded slot's bytes. Generations count per service, so
    // the device is part of what the texture was made from.
    struct Download {
        TexturePtr texture;  // null when the slot is empty or its bytes are unusable
        std::uint64_t deviceSerial = 0;
        std::uint64_t generation = 0;  // 0: the slot was empty
        bool tried = false;
    };
    struct Label {
        std::string key;
        TexturePtr texture;  // null when the text could not be rendered
        int width = 0;
        int height = 0;
    };

    Impl(SDL_Renderer* renderer, const AssetCatalog& catalog, Options chosen)
        : target(renderer), assets(catalog), options(chosen), fonts(catalog) {
        ttfReady = TTF_Init() == 0;
        if (!ttfReady) Log::error(cat("Text drawing is off: TTF_Init failed: ", TTF_GetError()));
    }
    ~Impl() {
        // Textures and the font go before the libraries that made them.
        kept.texture.reset();
        pictures.clear();
        downloads.clear();
        labels.clear();
        labelIndex.clear();
        if (ttfReady) TTF_Quit();
    }

    void draw(const Device& device);
    void drawTree(const SceneObject& object);
    void drawFan(SDL_Texture* texture, const Placement& at, SDL_Color tint, const std::vector<SDL_FPoint>& outline);
    void drawTextured(SDL_Texture* texture, const Placement& at, SDL_Color tint);

    // A frame at the reference size is drawn in two passes. The survey makes no call and
    // changes nothing: it hashes each call and finds the last opaque picture over the whole
    // screen (what it hides is not drawn) and the veils after it (large blended pictures: the
    // dimming behind a panel, the panel). When the calls up to a veil are those of the frame
    // whose pixels were kept, the kept pixels are copied instead of making them; otherwise the
    // pixels are kept after the last veil whose calls stood still since the frame before (or
    // at once, while keeping has paid off). The frame comes out exactly as drawn whole.
    enum class Pass { Whole, Survey, Draw };
    bool planFrame(const Device& device);
    // Whether the call is to be made; counts it, and keeps the pixels when their time has come.
    bool admit(std::uint64_t callHash, Cover cover);
    void keepVeiledPixels();
    Cover coverOf(const SDL_FRect& rect, SDL_BlendMode blend) const;
    SDL_Rect clipNow() const { return clips.empty() ? SDL_Rect{} : clips.back(); }
    static SDL_BlendMode blendModeOf(SDL_Texture* texture);
    // A texture was destroyed: a kept frame may name its address, which a new one can take.
    void textureDropped() { ++texturesDropped; }

    Pass pass = Pass::Whole;
    std::size_t calls = 0;  // made or left out so far in this pass
    std::vector<std::uint64_t> callHashes;
    std::size_t lastOpaqueCover = kNoCall;
    std::vector<std::size_t> veils;
    // Where the calls up to a veil may be left to kept pixels: after which call, and their hash.
    struct Cut {
        std::size_t after = kNoCall;
        std::uint64_t hash = 0;
        bool operator==(const Cut&) const = default;
    };
    std::vector<Cut> previousCuts;
    Cut keeping;
    bool keepAtOnce = true;
    std::size_t drawFrom = 0;  // the drawing pass leaves out the calls before this one
    std::size_t keepAfter = kNoCall;
    std::uint64_t texturesDropped = 0, surveyDrops = 0;
    bool surveyIncomplete = false;  // something is not made yet: the frame is drawn whole
    struct KeptPixels {
        TexturePtr texture;
        Cut cut;
        std::uint64_t texturesDropped = 0;
        bool valid = false;
    } kept;
    void drawImage(const SceneObject& object, const Image& image);
    void drawMissingPicture(const ScreenRect& rect);
    void drawText(const SceneObject& object, const Text& text);

    SDL_Texture* textureFor(const std::string& sprite, const ScreenRect& rect);
    Picture& pictureFor(const std::string& sprite, const ScreenRect& rect);
    std::optional<float> rasterWanted(const Picture& picture, const ScreenRect& rect) const;
    SDL_Texture* downloadedTexture(const std::string& sprite);
    TexturePtr decodeDownload(const std::string& sprite, std::string_view bytes);
    void rasterise(const std::string& sprite, Picture& picture, float pixelsWide);
    const Label& labelFor(const std::string& text, int pixelSize, int wrapWidth);
    Label renderLabel(std::string key, const std::string& text, int pixelSize, int wrapWidth);
    void drawInputField(const SceneObject& object, const InputField& field);
    void drawInputText(const InputField& field, const ScreenRect& area);
    void drawFilledRect(const SDL_FRect& rect, SDL_Color colour);
    // Clipping nests: a field inside a scrolled list is clipped to both.
    void pushClip(const ScreenRect& rect);
    void popClip();
    std::vector<SDL_Rect> clips;

    SDL_Renderer* target;
    const AssetCatalog assets;  // a copy: it is only a folder name, and callers pass temporaries
    const Options options;
    bool ttfReady = false;
    float outputScale = 1;  // target pixels per reference unit
    std::unordered_map<std::string, Picture> pictures;
    std::unordered_map<std::string, Download> downloads;
    // The device being drawn and its downloaded pictures, for the length of one draw.
    std::uint64_t deviceSerial = 0;
    const DownloadedPictures* downloaded = nullptr;
    std::list<Label> labels;  // most recently used first
    std::unordered_map<std::string, std::list<Label>::iterator> labelIndex;
    FontMeasure fonts;
    const InputField* focusedField = nullptr;  // for the length of one draw
    int dimmed = 0;                            // disabled buttons around the object being drawn
    // What a disabled button and everything on it are drawn in: darker and fainter.
    SDL_Color shade(SDL_Color colour) const;
};

// Draws the part of the texture inside `outline` (unit-square points around the centre,
// in order). Turns are done here on the vertices: SDL's own turned copy misplaces the
// pivot in the software renderer when the logical screen is letterboxed. The vertex colour
// carries the tint, and the texture's own modulation is kept neutral so renderers that
// combine the two do not tint twice.
void SceneRenderer::Impl::drawFan(SDL_Texture* texture, const Placement& at, SDL_Color tint,
                                  const std::vector<SDL_FPoint>& outline) {
    const float radians = static_cast<float>(at.degreesClockwise) * kPi / 180.f;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    const bool mirrorX = (at.flip & SDL_FLIP_HORIZONTAL) != 0, mirrorY = (at.flip & SDL_FLIP_VERTICAL) != 0;
    auto vertex = [&](SDL_FPoint uv) {
        const SDL_FPoint onScreen{at.rect.x + uv.x * at.rect.w, at.rect.y + uv.y * at.rect.h};
        const SDL_FPoint texel{mirrorX ? 1 - uv.x : uv.x, mirrorY ? 1 - uv.y : uv.y};
        return SDL_Vertex{rotateAbout(onScreen, at.pivot, cosA, sinA), tint, texel};
    };
    const float largestDoubledArea = largestSafeDoubledArea(target, texture);
    const SDL_Vertex centre = vertex({0.5f, 0.5f});
    std::vector<SDL_Vertex> vertices;
    for (std::size_t i = 0; i + 1 < outline.size(); ++i)
        addTriangle(vertices, centre, vertex(outline[i]), vertex(outline[i + 1]), largestDoubledArea);
    CallHash call;
    call.addAddress(texture)
        .add(blendModeOf(texture))
        .add(clipNow())
        .addBytes(vertices.data(), vertices.size() * sizeof(SDL_Vertex));
    if (!admit(call.value(), Cover::None)) return;
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderGeometry(target, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void SceneRenderer::Impl::drawTextured(SDL_Texture* texture, const Placement& at, SDL_Color tint) {
    if (at.degreesClockwise == 0 && at.flip == SDL_FLIP_NONE) {
        const SDL_BlendMode blend = blendModeOf(texture);
        CallHash call;
        call.addAddress(texture).add(blend).add(clipNow()).add(tint).add(at.rect);
        if (!admit(call.value(), coverOf(at.rect, blend))) return;
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        SDL_RenderCopyF(target, texture, nullptr, &at.rect);
        return;
    }
    static const std::vector<SDL_FPoint> kWholeSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    drawFan(texture, at, tint, kWholeSquare);
}

SDL_Color SceneRenderer::Impl::shade(SDL_Color colour) const {
    if (dimmed == 0) return colour;
    const auto part = [](Uint8 v, float f) { return static_cast<Uint8>(static_cast<float>(v) * f); };
    return {part(colour.r, 0.6f), part(colour.g, 0.6f), part(colour.b, 0.6f), part(colour.a, 0.55f)};
}

void SceneRenderer::Impl::draw(const Device& device) {
    SDL_RenderSetLogicalSize(target, kReferenceWidth, kReferenceHeight);
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(target, &scaleX, &scaleY);
    outputScale = std::max(scaleX, 0.01f);
    deviceSerial = device.serial();
    downloaded = device.findService<DownloadedPictures>();
    const auto* input = device.findService<TextInput>();
    focusedField = input ? input->focused() : nullptr;
    const bool copiesKept = planFrame(device);
    if (copiesKept) {
        // The kept pixels cover the whole target.
        SDL_SetTextureBlendMode(kept.texture.get(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(target, kept.texture.get(), nullptr, nullptr);
    } else {
        SDL_SetRenderDrawColor(target, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        SDL_RenderClear(target);
    }
    calls = 0;
    for (const SceneObject* root : device.roots()) drawTree(*root);
    if (pass == Pass::Draw && keepAfter != kNoCall && calls == keepAfter + 1) keepVeiledPixels();
    pass = Pass::Whole;
    downloaded = nullptr;
    focusedField = nullptr;
}

// Surveys the frame when it is drawn at the reference size; answers whether the kept pixels
// stand for its first calls.
bool SceneRenderer::Impl::planFrame(const Device& device) {
    pass = Pass::Whole;
    drawFrom = 0;
    keepAfter = kNoCall;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(target, &width, &height);
    if (options.oldRasters || width != kReferenceWidth || height != kReferenceHeight || outputScale != 1) {
        kept = {};
        return false;
    }
    pass = Pass::Survey;
    calls = 0;
    callHashes.clear();
    lastOpaqueCover = kNoCall;
    veils.clear();
    surveyIncomplete = false;
    for (const SceneObject* root : device.roots()) drawTree(*root);
    if (surveyIncomplete) {
        pass = Pass::Whole;
        previousCuts.clear();
        kept.valid = false;
        return false;
    }
    surveyDrops = texturesDropped;
    pass = Pass::Draw;
    const std::size_t shownFrom = lastOpaqueCover == kNoCall ? 0 : lastOpaqueCover;
    drawFrom = shownFrom;
    // Each veil after the last opaque cover is a place to cut, with the hash of the calls up to it.
    std::vector<Cut> cuts;
    CallHash upTo;
    upTo.add(shownFrom);
    std::size_t hashed = shownFrom;
    for (const std::size_t veil : veils) {
        if (veil < shownFrom) continue;
        for (; hashed <= veil; ++hashed) upTo.add(callHashes[hashed]);
        cuts.push_back({veil, upTo.value()});
    }
    const auto keptCut = std::find(cuts.begin(), cuts.end(), kept.cut);
    if (kept.valid && keptCut != cuts.end() && kept.texturesDropped == texturesDropped) {
        keepAtOnce = true;
        drawFrom = kept.cut.after + 1;
        previousCuts = std::move(cuts);
        return true;
    }
    // Pixels kept and not used since: what lies under changes, so keep again only what stood still.
    if (kept.valid) keepAtOnce = false;
    kept.valid = false;
    // The last cut whose calls were the same in the frame before is worth keeping; after a
    // keep that was used (a panel just opened), the last cut is kept at once.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
        if (keepAtOnce || std::find(previousCuts.begin(), previousCuts.end(), *cut) != previousCuts.end()) {
            keepAfter = cut->after;
            keeping = *cut;
            break;
        }
    if (cuts.empty()) kept = {};
    previousCuts = std::move(cuts);
    return false;
}

bool SceneRenderer::Impl::admit(std::uint64_t callHash, Cover cover) {
    const std::size_t index = calls++;
    switch (pass) {
        case Pass::Whole: return true;
        case Pass::Survey:
            callHashes.push_back(callHash);
            if (cover == Cover::Opaque) lastOpaqueCover = index;
            if (cover == Cover::Veil) veils.push_back(index);
            return false;
        case Pass::Draw:
            if (keepAfter != kNoCall && index == keepAfter + 1) keepVeiledPixels();
            return index >= drawFrom;
    }
    return true;
}

void SceneRenderer::Impl::keepVeiledPixels() {
    keepAfter = kNoCall;
    if (!kept.texture)
        kept.texture.reset(SDL_CreateTexture(target, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             kReferenceWidth, kReferenceHeight));
    void* pixels = nullptr;
    int pitch = 0;
    if (!kept.texture || SDL_LockTexture(kept.texture.get(), nullptr, &pixels, &pitch) != 0) return;
    const bool read = SDL_RenderReadPixels(target, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
    SDL_UnlockTexture(kept.texture.get());
    kept.valid = read;
    kept.cut = keeping;
    // As the survey saw them: a texture dropped while drawing leaves these pixels unused.
    kept.texturesDropped = surveyDrops;
}

// Only an opaque call whose clip, if any, holds the whole screen hides what is under it.
Cover SceneRenderer::Impl::coverOf(const SDL_FRect& rect, SDL_BlendMode blend) const {
    const auto holdsTheScreen = [](float x, float y, float w, float h) {
        return x <= 0 && y <= 0 && x + w >= static_cast<float>(kReferenceWidth) &&
               y + h >= static_cast<float>(kReferenceHeight);
    };
    const SDL_Rect clip = clipNow();
    const bool clipHoldsTheScreen =
        clips.empty() || holdsTheScreen(static_cast<float>(clip.x), static_cast<float>(clip.y),
                                        static_cast<float>(clip.w), static_cast<float>(clip.h));
    if (blend == SDL_BLENDMODE_NONE && clipHoldsTheScreen && holdsTheScreen(rect.x, rect.y, rect.w, rect.h))
        return Cover::Opaque;
    // Any call is a sound place to cut; large blended pictures (the dimming behind a panel, a
    // panel) are the ones worth it.
    constexpr float kVeilArea = 0.5f * static_cast<float>(kReferenceWidth) * static_cast<float>(kReferenceHeight);
    return blend == SDL_BLENDMODE_BLEND && rect.w * rect.h >= kVeilArea ? Cover::Veil : Cover::None;
}

SDL_BlendMode SceneRenderer::Impl::blendModeOf(SDL_Texture* texture) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    return mode;
}

void SceneRenderer::Impl::drawTree(const SceneObject& object) {
    if (!object.activeSelf()) return;
    const auto* button = object.get<Button>();
    const int disabled = button && button->dimsWhenDisabled && !button->interactable ? 1 : 0;
    dimmed += disabled;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            drawImage(object, *image);
        else if (const auto* text = dynamic_cast<const Text*>(component.get()))
            drawText(object, *text);
        else if (const auto* field = dynamic_cast<const InputField*>(component.get()))
            drawInputField(object, *field);
    }
    const bool clipped = object.get<ScrollView>() != nullptr;
    if (clipped) pushClip(ScreenGeometry::rectOf(object));
    for (const auto& child : object.children()) drawTree(*child);
    if (clipped) popClip();
    dimmed -= disabled;
}

void SceneRenderer::Impl::pushClip(const ScreenRect& rect) {
    SDL_Rect clip{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
                  static_cast<int>(std::ceil(rect.w)), static_cast<int>(std::ceil(rect.h))};
    if (!clips.empty()) {
        SDL_Rect inside{};
        if (!SDL_IntersectRect(&clips.back(), &clip, &inside)) inside = {clip.x, clip.y, 0, 0};
        clip = inside;
    }
    clips.push_back(clip);
    SDL_RenderSetClipRect(target, &clips.back());
}

void SceneRenderer::Impl::popClip() {
    clips.pop_back();
    SDL_RenderSetClipRect(target, clips.empty() ? nullptr : &clips.back());
}

void SceneRenderer::Impl::drawImage(const SceneObject& object, const Image& image) {
    if (image.sprite.empty()) return;
    const ScreenRect rect = ScreenGeometry::rectOf(object);
    if (!(rect.w > 0 && rect.h > 0)) return;
    const SDL_Color tint = shade(toSdl(image.colour));
    if (tint.a == 0) return;
    bool opaque = false;
    SDL_Texture* texture = nullptr;
    if (DownloadedPictures::isDownloaded(image.sprite)) {
        texture = downloadedTexture(image.sprite);
    } else {
        const Picture& picture = pictureFor(image.sprite, rect);
        texture = picture.texture.get();
        opaque = picture.opaque && !options.oldRasters;
    }
    if (!texture) {
        drawMissingPicture(rect);
        return;
    }
    SDL_SetTextureBlendMode(texture, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const Placement at{{rect.x, rect.y, rect.w, rect.h},
                       pivotOnScreen(object),
                       -ScreenGeometry::rotationOf(object),
                       flipOf(worldScaleOf(object))};
    if (!image.radialFill || image.fillAmount >= 1)
        drawTextured(texture, at, tint);
    else if (image.fillAmount > 0)
        drawFan(texture, at, tint, radialOutline(image.fillAmount));
}

void SceneRenderer::Impl::drawMissingPicture(const ScreenRect& rect) {
    const SDL_FRect outline{rect.x, rect.y, rect.w, rect.h};
    CallHash call;
    call.add(kMissingPicture).add(clipNow()).add(outline);
    if (!admit(call.value(), Cover::None)) return;
    SDL_SetRenderDrawColor(target, kMissingPicture.r, kMissingPicture.g, kMissingPicture.b, kMissingPicture.a);
    SDL_RenderDrawRectF(target, &outline);
}

SDL_Texture* SceneRenderer::Impl::textureFor(const std::string& sprite, const ScreenRect& rect) {
    if (DownloadedPictures::isDownloaded(sprite)) return downloadedTexture(sprite);
    return pictureFor(sprite, rect).texture.get();
}

// Decodes a slot's bytes once per picture put there; an empty slot or bad bytes are
// reported once and drawn as missing until the slot gets a new picture.
SDL_Texture* SceneRenderer::Impl::downloadedTexture(const std::string& sprite) {
    const auto entry = downloaded ? downloaded->find(sprite) : std::nullopt;
    const std::uint64_t generation = entry ? entry->generation : 0;
    const auto found = downloads.find(sprite);
    const bool current = found != downloads.end() && found->second.tried &&
                         found->second.deviceSerial == deviceSerial && found->second.generation == generation;
    if (current) return found->second.texture.get();
    if (pass == Pass::Survey) {
        surveyIncomplete = true;
        return nullptr;
    }
    Download& download = downloads[sprite];
    download.tried = true;
    download.deviceSerial = deviceSerial;
    download.generation = generation;
    if (download.texture) textureDropped();
    download.texture.reset();
    if (!entry)
        Log::warn(cat("Downloaded picture \"", sprite, "\" is not there (the slot is empty)"));
    else
        download.texture = decodeDownload(sprite, *entry->bytes);
    return download.texture.get();
}

TexturePtr SceneRenderer::Impl::decodeDownload(const std::string& sprite, std::string_view bytes) {
    if (bytes.size() > kLargestDownloadedBytes) {
        Log::warn(cat("Downloaded picture \"", sprite, "\" refused: ", bytes.size(), " bytes is too many"));
        return nullptr;
    }
    const auto stated = statedSize(bytes);
    if (!stated) {
        Log::warn(cat("Downloaded picture \"", sprite, "\" is not a PNG or JPEG (", bytes.size(), " bytes)"));
        return nullptr;
    }
    if (!fitsDownloadBound(*stated)) {
        Log::warn(cat("Downloaded picture \"", sprite, "\" refused: ", stated->width, "x", stated->height,
                      " is larger than ", kLargestDownloadedSide, " px on a side"));
        return nullptr;
    }
    SurfacePtr surface;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
        surface.reset(IMG_Load_RW(rw, 1));
    // The decoder's own idea of the size is checked as well as the header's.
    if (surface && !fitsDownloadBound({surface->w, surface->h})) {
        Log::warn(cat("Downloaded picture \"", sprite, "\" refused: it decodes to ", surface->w, "x", surface->h));
        return nullptr;
    }
    TexturePtr texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(target, surface.get()));
    if (!texture) {
        Log::warn(cat("Downloaded picture \"", sprite, "\" could not be decoded: ", IMG_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    return texture;
}

// The survey changes nothing: a picture not yet made as it is to be drawn leaves the frame
// to be drawn whole, which makes it.
SceneRenderer::Impl::Picture& SceneRenderer::Impl::pictureFor(const std::string& sprite, const ScreenRect& rect) {
    if (pass == Pass::Survey) {
        static Picture none;
        const auto found = pictures.find(sprite);
        if (found == pictures.end() || (!found->second.unusable && rasterWanted(found->second, rect)))
            surveyIncomplete = true;
        return found == pictures.end() ? none : found->second;
    }
    auto [it, isNew] = pictures.try_emplace(sprite);
    Picture& picture = it->second;
    if (isNew) {
        picture.file = assets.picture(sprite);
        if (!picture.file) {
            Log::warn(cat("No picture named \"", sprite, "\" in ", (assets.root() / "pictures").string()));
            picture.unusable = true;
        }
    }
    if (picture.unusable) return picture;
    if (const auto wanted = rasterWanted(picture, rect)) {
        if (picture.texture) ++picture.growths;
        rasterise(sprite, picture, *wanted);
    }
    return picture;
}

// How wide the picture is to be rasterised for the rect, when its raster will not do.
std::optional<float> SceneRenderer::Impl::rasterWanted(const Picture& picture, const ScreenRect& rect) const {
    const bool vector = isVectorFile(*picture.file);
    float wanted = rect.w * outputScale;
    // A vector picture keeps its own proportions, so a tall rect may need a wider raster.
    if (vector && picture.height > 0)
        wanted = std::max(
            wanted, rect.h * outputScale * static_cast<float>(picture.width) / static_cast<float>(picture.height));
    const bool tooCoarse = vector && !picture.sizeSettled && static_cast<float>(picture.width) < wanted;
    if (picture.texture && !tooCoarse) return std::nullopt;
    return wanted;
}

void SceneRenderer::Impl::rasterise(const std::string& sprite, Picture& picture, float pixelsWide) {
    const std::string file = picture.file->string();
    SurfacePtr surface;
    if (isVectorFile(*picture.file)) {
        // The first growth only learns the picture's proportions; more mean an animation.
        const int rasterWidth = rasterWidthFor(pixelsWide, options.oldRasters || picture.growths > 1);
        if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
            surface.reset(IMG_LoadSizedSVG_RW(rw, rasterWidth, 0));
            SDL_RWclose(rw);
        }
        picture.sizeSettled = !surface || surface->w + 1 < rasterWidth || rasterWidth >= kLargestVectorRaster;
    } else {
        surface.reset(IMG_Load(file.c_str()));
    }
    TexturePtr texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(target, surface.get()));
    if (!texture) {
        // A picture that once loaded keeps its coarser texture rather than vanishing.
        if (!picture.texture) {
            Log::warn(cat("Picture \"", sprite, "\" could not be loaded from ", file, ": ", IMG_GetError()));
            picture.unusable = true;
        }
        return;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    picture.opaque = isOpaque(surface.get());
    picture.width = surface->w;
    picture.height = surface->h;
    if (picture.texture) textureDropped();
    picture.texture = std::move(texture);
}

void SceneRenderer::Impl::drawText(const SceneObject& object, const Text& text) {
    if (text.text.empty() || !ttfReady) return;
    const SDL_Color colour = shade(toSdl(text.colour));
    if (colour.a == 0) return;
    const Vec2 scale = worldScaleOf(object);
    const float exact = std::min(text.fontSize * std::abs(scale.y), kLargestFontPixels);
    if (!(exact >= 1)) return;
    const int pixelSize = FontMeasure::renderedSize(exact);
    const float stretch = exact / static_cast<float>(pixelSize);
    const ScreenRect rect = ScreenGeometry::rectOf(object);
    const bool hasRect = rect.w > 0 && rect.h > 0;
    const int wrapWidth = hasRect ? std::max(1, static_cast<int>(rect.w / stretch)) : 0;
    const Label& label = labelFor(text.text, pixelSize, wrapWidth);
    if (!label.texture) return;

    const float w = static_cast<float>(label.width) * stretch, h = static_cast<float>(label.height) * stretch;
    const Vec2 anchor = hasRect ? rect.centre() : ScreenGeometry::toScreen(object.worldPosition());
    const SDL_FRect dst{anchor.x - w / 2, anchor.y - h / 2, w, h};
    const Placement at{dst, pivotOnScreen(object), -ScreenGeometry::rotationOf(object), SDL_FLIP_NONE};
    drawTextured(label.texture.get(), at, colour);
}

// The field's text (or its placeholder) inside its text area, moved by its scroll; the caret
// and the composition's underline when it has the focus; a password's eye at its right end.
void SceneRenderer::Impl::drawInputField(const SceneObject& object, const InputField& field) {
    const ScreenRect area = field.textArea();
    if (area.w > 0 && area.h > 0 && ttfReady) {
        pushClip(area);
        drawInputText(field, area);
        popClip();
    }
    if (field.isPassword()) {
        const ScreenRect eye = field.eyeArea();
        const float side = std::min(eye.w, eye.h) * 0.6f;
        const ScreenRect icon{eye.x + (eye.w - side) / 2, eye.y + (eye.h - side) / 2, side, side};
        if (SDL_Texture* texture = textureFor(field.revealed() ? "eye_open" : "eye_shut", icon))
            drawTextured(texture, {{icon.x, icon.y, icon.w, icon.h}, pivotOnScreen(object), 0, SDL_FLIP_NONE},
                         {255, 255, 255, 255});
    }
}

void SceneRenderer::Impl::drawInputText(const InputField& field, const ScreenRect& area) {
    const bool focused = &field == focusedField;
    const std::string shown = field.shownText();
    const bool placeholder = shown.empty();
    const std::string& drawn = placeholder ? field.placeholder : shown;
    const float size = std::min(field.fontSize, kLargestFontPixels);
    const int pixelSize = FontMeasure::renderedSize(size);
    const float stretch = size / static_cast<float>(pixelSize);
    const float left = area.x - field.scroll();
    const float lineHeight = size * 1.2f;
    const float top = area.y + (area.h - lineHeight) / 2;
    if (focused && field.hasSelection()) {
        auto edge = [&](std::size_t offset) {
            return left + fonts.width(std::string_view(shown).substr(0, field.shownOffset(offset)), size);
        };
        const float from = edge(field.selectionStart()), to = edge(field.selectionEnd());
        drawFilledRect({from, top, to - from, lineHeight}, kSelection);
    }
    if (!drawn.empty()) {
        const Label& label = labelFor(drawn, pixelSize, 0);
        if (label.texture) {
            const float w = static_cast<float>(label.width) * stretch, h = static_cast<float>(label.height) * stretch;
            const SDL_FRect dst{left, area.y + (area.h - h) / 2, w, h};
            drawTextured(label.texture.get(), {dst, {}, 0, SDL_FLIP_NONE},
                         toSdl(placeholder ? field.placeholderColour : field.colour));
        }
    }
    if (!focused) return;
    const SDL_Color ink = toSdl(field.colour);
    const float caretX = left + fonts.width(std::string_view(shown).substr(0, field.shownCaret()), size);
    if (const std::size_t composing = field.isPassword() && !field.revealed() ? 0 : field.composition().size();
        composing > 0) {
        const float start = left + fonts.width(std::string_view(shown).substr(0, field.shownCaret() - composing), size);
        drawFilledRect({start, top + lineHeight - 4, caretX - start, 3}, ink);
    }
    if (field.caretShown()) drawFilledRect({caretX - 1.5f, top, 3, lineHeight}, ink);
}

void SceneRenderer::Impl::drawFilledRect(const SDL_FRect& rect, SDL_Color colour) {
    CallHash call;
    call.add(colour).add(clipNow()).add(rect);
    if (!admit(call.value(), Cover::None)) return;
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(target, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(target, &rect);
}

namespace {

// SDL_ttf breaks lines at spaces only, so a word wider than its line, such as a file's path,
// would be cut anywhere: such a word is broken after its path separators instead, each line
// taking as many of its parts as fit.
std::string breakPathsAtSeparators(TTF_Font* face, const std::string& text, int wrapWidth) {
    if (wrapWidth <= 0 || text.find('/') == std::string::npos) return text;
    const auto fits = [face, wrapWidth](const std::string& line) {
        int width = 0, height = 0;
        return TTF_SizeUTF8(face, line.c_str(), &width, &height) == 0 && width <= wrapWidth;
    };
    std::string out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto end = std::min(text.find_first_of(" \t\n", at), text.size());
        const std::string word = text.substr(at, end - at);
        if (word.find('/') == std::string::npos || fits(word)) {
            out += word;
        } else {
            std::string line;
            for (std::size_t from = 0; from < word.size();) {
                const auto separator = word.find('/', from);
                const auto cut = separator == std::string::npos ? word.size() : separator + 1;
                const auto part = word.substr(from, cut - from);
                if (!line.empty() && !fits(line + part)) {
                    out += line + '\n';
                    line.clear();
                }
                line += part;
                from = cut;
            }
            out += line;
        }
        if (end < text.size()) out += text[end];
        at = end + 1;
    }
    return out;
}

}  // namespace

// Labels are rendered white and tinted when drawn, so a colour change costs nothing.
const SceneRenderer::Impl::Label& SceneRenderer::Impl::labelFor(const std::string& text, int pixelSize, int wrapWidth) {
    std::string key = cat(pixelSize, '|', wrapWidth, '|', text);
    if (pass == Pass::Survey) {
        static const Label none;
        const auto found = labelIndex.find(key);
        if (found == labelIndex.end()) surveyIncomplete = true;
        return found == labelIndex.end() ? none : *found->second;
    }
    if (auto found = labelIndex.find(key); found != labelIndex.end()) {
        labels.splice(labels.begin(), labels, found->second);
        return *found->second;
    }
    if (labels.size() >= kLabelCacheSize) {
        labelIndex.erase(labels.back().key);
        labels.pop_back();
        textureDropped();
    }
    labels.push_front(renderLabel(key, text, pixelSize, wrapWidth));
    labelIndex.emplace(std::move(key), labels.begin());
    return labels.front();
}

SceneRenderer::Impl::Label SceneRenderer::Impl::renderLabel(std::string key, const std::string& text, int pixelSize,
                                                            int wrapWidth) {
    Label label{std::move(key), nullptr, 0, 0};
    TTF_Font* face = fonts.at(pixelSize);
    if (!face) return label;
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    const std::string lines = breakPathsAtSeparators(face, text, wrapWidth);
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(face, lines.c_str(), kWhite, static_cast<Uint32>(wrapWidth)));
    if (surface) label.texture.reset(SDL_CreateTextureFromSurface(target, surface.get()));
    if (!label.texture) {
        Log::warn(cat("Could not render a text of ", text.size(), " bytes at ", pixelSize, " px: ", TTF_GetError()));
        return label;
    }
    SDL_SetTextureBlendMode(label.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(label.texture.get(), SDL_ScaleModeLinear);
    label.width = surface->w;
    label.height = surface->h;
    return label;
}

SceneRenderer::SceneRenderer(SDL_Renderer* target, const AssetCatalog& assets, Options options)
    : impl_(std::make_unique<Impl>(target, assets, options)) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::draw(const Device& device) { impl_->draw(device); }

bool saveScreenshot(const Device& device, const AssetCatalog& assets, const std::filesystem::path& png, int width,
                    int height) {
    if (width <= 0 || height <= 0 || width > kLargestScreenshotSide || height > kLargestScreenshotSide) {
        Log::error(cat("Screenshot refused: size ", width, "x", height, " is out of range"));
        return false;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) {
        Log::error(cat("Screenshot failed: no ", width, "x", height, " surface: ", SDL_GetError()));
        return false;
    }
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) {
        Log::error(cat("Screenshot failed: no software renderer: ", SDL_GetError()));
        return false;
    }
    {
        SceneRenderer scene(renderer.get(), assets);
        scene.draw(device);
        SDL_RenderFlush(renderer.get());
    }
    if (IMG_SavePNG(surface.get(), png.string().c_str()) != 0) {
        Log::error(cat("Screenshot failed: could not write ", png.string(), ": ", IMG_GetError()));
        return false;
    }
    return true;
}

}  // namespace platform
