#pragma once
// What the room service and the chat share: the per-peer queue of deliveries with its
// limit, and the check of the names peers send.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.hpp"

namespace server {

// Names end up in logs and on other phones' screens: bounded, printable, not empty.
inline std::optional<std::string> badName(std::string_view what, std::string_view text, std::size_t maxBytes) {
    if (text.empty()) return platform::cat(what, " is empty");
    if (text.size() > maxBytes) return platform::cat(what, " is ", text.size(), " bytes (at most ", maxBytes, ")");
    const bool control = std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (control) return platform::cat(what, " has a control character");
    return std::nullopt;
}

// A peer that lets `limit` deliveries pile up has stopped reading: the first push past the
// limit answers Overflowed (its owner disconnects the peer once the request is done), and
// nothing more is queued.
template <class Delivery>
class PeerQueue {
public:
    enum class Pushed { Queued, Overflowed, Ignored };

    Pushed push(Delivery delivery, std::size_t limit) {
        if (overflowed_) return Pushed::Ignored;
        if (items_.size() >= limit) {
            overflowed_ = true;
            return Pushed::Overflowed;
        }
        items_.push_back(std::move(delivery));
        return Pushed::Queued;
    }
    std::vector<Delivery> take() {
        std::vector<Delivery> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        return out;
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::deque<Delivery> items_;
    bool overflowed_ = false;
};

}  // namespace server
