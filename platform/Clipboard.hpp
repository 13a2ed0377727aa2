#pragma once
// The device's clipboard for copy, cut and paste. This one keeps the text in memory (tests,
// headless runs); the window installs one on the desktop's clipboard.
#include <string>
#include <string_view>

namespace platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() const { return text_; }
    virtual void setText(std::string_view text) { text_ = text; }

private:
    std::string text_;
};

}  // namespace platform
