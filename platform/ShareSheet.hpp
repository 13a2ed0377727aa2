#pragma once
// The phone's share sheet. On the desktop, which has none, it logs what it would share and
// shows nothing (`showsSheet`), so a screen passes the text on another way; tests read `shared`.
#include <string>
#include <vector>

#include "platform/Clipboard.hpp"
#include "platform/Log.hpp"

namespace platform {

class ShareSheet {
public:
    struct Item {
        std::string text;
        std::string picture;
    };
    virtual ~ShareSheet() = default;
    virtual void share(const std::string& text, const std::string& picture) {
        shared.push_back({text, picture});
        Log::info(cat("share: ", text, picture.empty() ? "" : " with ", picture));
    }
    // Whether the player saw a sheet to share from.
    virtual bool showsSheet() const { return false; }
    // Shares the text or, with no sheet here (the desktop), puts it on the clipboard instead;
    // answers whether it was copied, so the screen can say so.
    bool shareOrCopy(const std::string& text, Clipboard& clipboard) {
        share(text, "");
        if (showsSheet()) return false;
        clipboard.setText(text);
        return true;
    }
    std::vector<Item> shared;
};

}  // namespace platform
