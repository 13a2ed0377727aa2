#include "platform/render/GameWindow.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Application.hpp"
#include "platform/Clipboard.hpp"
#include "platform/Device.hpp"
#include "platform/InputField.hpp"
#include "platform/Keyboard.hpp"
#include "platform/Log.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/TextInput.hpp"
#include "platform/render/AssetCatalog.hpp"
#include "platform/render/AudioOutput.hpp"
#include "platform/render/FontMeasure.hpp"
#include "platform/render/SceneRenderer.hpp"

namespace platform {

namespace {
constexpr int kInitialWidth = 540;
constexpr int kInitialHeight = 960;
// A stalled frame (a dragged window, a debugger) is not replayed as one long jump.
constexpr double kLongestFrame = 0.1;
// Reference-screen units one notch of the mouse wheel scrolls.
constexpr float kWheelStep = 90;

// The keys the game listens for, by the names the keyboard service uses; empty for others.
std::string keyName(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
    return {};
}

std::optional<TextInput::Key> editingKey(const SDL_Keysym& key) {
    using Key = TextInput::Key;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    switch (key.sym) {
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return shift ? Key::Cut : Key::Delete;
        case SDLK_LEFT: return shift ? Key::SelectLeft : Key::Left;
        case SDLK_RIGHT: return shift ? Key::SelectRight : Key::Right;
        case SDLK_HOME: return shift ? Key::SelectHome : Key::Home;
        case SDLK_END: return shift ? Key::SelectEnd : Key::End;
        case SDLK_TAB: return shift ? Key::BackTab : Key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_COPY: return Key::Copy;
        case SDLK_CUT: return Key::Cut;
        case SDLK_PASTE: return Key::Paste;
        case SDLK_INSERT:
            if (shift) return Key::Paste;
            if (ctrl) return Key::Copy;
            return std::nullopt;
        default: break;
    }
    if (!ctrl) return std::nullopt;
    switch (key.sym) {
        case SDLK_a: return Key::SelectAll;
        case SDLK_c: return Key::Copy;
        case SDLK_x: return Key::Cut;
        case SDLK_v: return Key::Paste;
        default: return std::nullopt;
    }
}

// Copy, cut and paste reach the desktop's clipboard.
class SdlClipboard : public Clipboard {
public:
    std::string text() const override {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    void setText(std::string_view text) override {
        if (SDL_SetClipboardText(std::string(text).c_str()) != 0)
            Log::warn(cat("Could not copy to the clipboard: ", SDL_GetError()));
    }
};

// Whether an accelerated renderer is only a graphics library drawing on the processor (no
// GPU): SDL's own software renderer is several times faster then.
bool drawsOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    if (name == "software") return true;
    if (!name.starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kRendererName = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* vendor = getString ? getString(kRendererName) : nullptr;
    if (!vendor) return false;
    const std::string gl = reinterpret_cast<const char*>(vendor);
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
}

// The accelerated renderer when there is a GPU behind it, else SDL's software one; a driver
// named in SDL_RENDER_DRIVER is taken as it is.
SDL_Renderer* createRenderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverAsked = asked && *asked;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        Log::warn(cat("No accelerated renderer (", SDL_GetError(), "), drawing in software"));
    } else if (!driverAsked && drawsOnTheProcessor(renderer)) {
        Log::info("No GPU behind the accelerated renderer: drawing with SDL's software renderer");
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

// Keys as the game takes them, in the frame's input step: while a field has the focus the
// letters are typing, not the game's shortcuts.
void pressKey(Device& device, const SDL_Keysym& key, bool repeat) {
    auto& input = TextInput::of(device);
    if (auto editing = editingKey(key)) {
        input.press(*editing);
        return;
    }
    if (repeat || (input.focused() && key.sym != SDLK_ESCAPE && key.sym != SDLK_AC_BACK)) return;
    if (std::string name = keyName(key.sym); !name.empty()) device.service<Keyboard>().press(std::move(name));
}
}  // namespace

struct GameWindow::Impl {
    Impl(std::string windowTitle, const AssetCatalog& catalog) : title(std::move(windowTitle)), assets(catalog) {}
    ~Impl() { close(); }

    bool open();
    void close();
    // Answers false when the window was asked to close.
    bool handleEvents(Device& device);
    void handleEvent(const SDL_Event& event, Device& device);
    double elapsedSeconds();
    void followFocus(Device& device);

    std::string title;
    const AssetCatalog assets;  // a copy: it is only a folder name, and callers pass temporaries
    bool sdlStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<AudioOutput> audio;
    std::shared_ptr<FontMeasure> measure;
    std::uint64_t seenFocusChanges = 0;
    Uint64 lastFrameCounter = 0;
};

bool GameWindow::Impl::open() {
    if (window) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Long input-method compositions arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(cat("No window: SDL video failed to start: ", SDL_GetError()));
        return false;
    }
    sdlStarted = true;
    // Sound is optional: a machine without an audio device still shows the game.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) Log::warn(cat("SDL audio did not start: ", SDL_GetError()));

    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialWidth,
                              kInitialHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(cat("No window: ", SDL_GetError()));
        close();
        return false;
    }
    renderer = createRenderer(window);
    if (!renderer) {
        Log::error(cat("No renderer for the window: ", SDL_GetError()));
        close();
        return false;
    }
    SDL_RenderSetLogicalSize(renderer, static_cast<int>(ScreenGeometry::kWidth),
                             static_cast<int>(ScreenGeometry::kHeight));
    scene = std::make_unique<SceneRenderer>(renderer, assets);
    measure = std::make_shared<FontMeasure>(assets);
    // Typed text and input-method compositions arrive as text events once a field has the focus.
    SDL_StopTextInput();
    audio = std::make_unique<AudioOutput>();
    if (!audio->open()) Log::warn("No audio output: the game runs silent");
    lastFrameCounter = 0;
    return true;
}

void GameWindow::Impl::close() {
    // Sound and textures go before the renderer and window they belong to.
    audio.reset();
    scene.reset();
    measure.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    sdlStarted = false;
}

bool GameWindow::Impl::handleEvents(Device& device) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
        handleEvent(event, device);
    }
    return true;
}

void GameWindow::Impl::handleEvent(const SDL_Event& event, Device& device) {
    using Pointer = TextInput::Pointer;
    Device* target = &device;
    // With a logical size set, SDL reports the mouse in reference-screen units; fingers come
    // normalised to the logical area. Touches also arrive as mouse events: those copies are
    // left out.
    auto mouseAt = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    auto fingerAt = [](const SDL_TouchFingerEvent& f) {
        return Vec2{f.x * ScreenGeometry::kWidth, f.y * ScreenGeometry::kHeight};
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const Vec2 point = mouseAt(event.button.x, event.button.y);
                const int clicks = event.button.clicks;
                const bool extend = (SDL_GetModState() & KMOD_SHIFT) != 0;
                device.postInput([target, point, clicks, extend] {
                    ScreenGeometry::pointerDown(*target, point, Pointer::Mouse, clicks, extend);
                });
            }
            break;
        case SDL_MOUSEMOTION:
            if ((event.motion.state & SDL_BUTTON_LMASK) && event.motion.which != SDL_TOUCH_MOUSEID) {
                const Vec2 point = mouseAt(event.motion.x, event.motion.y);
                device.postInput([target, point] { ScreenGeometry::pointerMoved(*target, point); });
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                const Vec2 point = mouseAt(event.button.x, event.button.y);
                device.postInput([target, point] { ScreenGeometry::pointerUp(*target, point, Pointer::Mouse); });
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float logicalX = 0, logicalY = 0;
            SDL_RenderWindowToLogical(renderer, x, y, &logicalX, &logicalY);
            const Vec2 point{logicalX, logicalY};
            const float dy = -static_cast<float>(event.wheel.y) * kWheelStep;
            device.postInput([target, point, dy] { ScreenGeometry::scrollAt(*target, point, dy); });
            break;
        }
        case SDL_FINGERDOWN:
            device.postInput([target, point = fingerAt(event.tfinger)] {
                ScreenGeometry::pointerDown(*target, point, Pointer::Touch);
            });
            break;
        case SDL_FINGERMOTION:
            device.postInput(
                [target, point = fingerAt(event.tfinger)] { ScreenGeometry::pointerMoved(*target, point); });
            break;
        case SDL_FINGERUP:
            device.postInput([target, point = fingerAt(event.tfinger)] {
                ScreenGeometry::pointerUp(*target, point, Pointer::Touch);
            });
            break;
        case SDL_KEYDOWN:
            device.postInput([target = &device, key = event.key.keysym, repeat = event.key.repeat != 0] {
                pressKey(*target, key, repeat);
            });
            break;
        case SDL_TEXTINPUT:
            device.postInput(
                [target = &device, text = std::string(event.text.text)] { TextInput::of(*target).typeText(text); });
            break;
        case SDL_TEXTEDITING:
            device.postInput(
                [target = &device, text = std::string(event.edit.text)] { TextInput::of(*target).compose(text); });
            break;
        case SDL_TEXTEDITING_EXT: {
            // A composition too long for the fixed event; SDL hands over the text to free.
            std::string text = event.editExt.text ? event.editExt.text : "";
            SDL_free(event.editExt.text);
            device.postInput([target = &device, text = std::move(text)] { TextInput::of(*target).compose(text); });
            break;
        }
        default: break;
    }
}

// Text input runs only while a field has the focus, so that an input method never swallows
// the game's shortcut keys; its candidates show beside the field being typed into.
void GameWindow::Impl::followFocus(Device& device) {
    auto& input = TextInput::of(device);
    if (input.focusChanges() == seenFocusChanges) return;
    seenFocusChanges = input.focusChanges();
    const InputField* field = input.focused();
    if (!field) {
        SDL_StopTextInput();
        return;
    }
    SDL_StartTextInput();
    const ScreenRect r = ScreenGeometry::rectOf(field->object());
    int left = 0, top = 0, right = 0, bottom = 0;
    SDL_RenderLogicalToWindow(renderer, r.x, r.y, &left, &top);
    SDL_RenderLogicalToWindow(renderer, r.x + r.w, r.y + r.h, &right, &bottom);
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_SetTextInputRect(&rect);
}

double GameWindow::Impl::elapsedSeconds() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 previous = lastFrameCounter;
    lastFrameCounter = now;
    if (previous == 0) return Device::kDefaultFrame;
    const double seconds = static_cast<double>(now - previous) / static_cast<double>(SDL_GetPerformanceFrequency());
    return std::clamp(seconds, 0.0, kLongestFrame);
}

GameWindow::GameWindow(std::string title, const AssetCatalog& assets)
    : impl_(std::make_unique<Impl>(std::move(title), assets)) {}

GameWindow::~GameWindow() = default;

bool GameWindow::open() { return impl_->open(); }

bool GameWindow::frame(Device& device) {
    if (!impl_->window) return false;
    // Carets are placed with the font the window draws in.
    if (auto& input = TextInput::of(device); &input.measure() != impl_->measure.get()) {
        input.setMeasure(impl_->measure);
        device.installService<Clipboard>(std::make_unique<SdlClipboard>());
    }
    if (!impl_->handleEvents(device)) return false;
    device.postInput([&device] { ScreenGeometry::pointerHeld(device); });
    device.step(impl_->elapsedSeconds());
    if (device.service<Application>().quitRequested()) return false;
    impl_->followFocus(device);
    impl_->audio->update(device);
    impl_->scene->draw(device);
    SDL_RenderPresent(impl_->renderer);
    return true;
}

void GameWindow::run(Device& device) {
    while (frame(device)) {}
}

}  // namespace platform
