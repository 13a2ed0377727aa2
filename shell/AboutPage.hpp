#pragma once
// The in-game about page: the game's description from the server (the last "about_us" text
// of the answer's "result" array), or the text the scene gave while none has arrived; its
// buttons open the site's pages. The note says when the server could not be reached or its
// answer could not be read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Component.hpp"

namespace backend {
class APIManager;
}
namespace platform {
class Text;
class WebRequest;
}  // namespace platform

namespace shell {

class AboutPage : public platform::Component {
public:
    // Set by the scene.
    backend::APIManager* api = nullptr;
    platform::Text* description = nullptr;
    platform::Text* note = nullptr;

    static constexpr std::string_view kUnreachable = "The server could not be reached: this is the game's own text.";
    static constexpr std::string_view kUnreadable = "The server's text could not be read: this is the game's own.";

    // What an answer holds for the page: the last element's text, or "" when it holds none;
    // nothing for an answer without a "result" list.
    static std::optional<std::string> descriptionIn(std::string_view answer);

protected:
    void onEnable() override;
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }  // only while the page is open

private:
    std::shared_ptr<platform::WebRequest> sent_;
};

}  // namespace shell
