/*
 * Turns URL-encoded text of the form a=1&b=2 into named fields that can be looked up. The text is
 * cut at its separators first, and each name and value is then decoded, measured and checked as
 * UTF-8 before it is stored. The first pair that fails ends the parse with a message for the
 * caller, so a partly read form is never returned.
 */
#include "server/rest/FormFields.hpp"

#include <cstdint>

namespace server {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A field's name as a refusal may quote it: the answer is read as flat text, where a comma,
// colon or quote in it would cut the message or fake a value.
std::string quotableName(std::string_view name) {
    std::string out;
    // Works on bytes, so a name outside ASCII shows one question mark per byte, and the cut at 64
    // keeps the message short.
    for (char c : name.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        out += plain ? c : '?';
    }
    return out;
}

}  // namespace

bool FormFields::validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        std::uint32_t value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // Must precede the loop, which reads the following bytes without a bounds check of its
        // own.
        if (i + static_cast<std::size_t>(length) > text.size()) return false;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Two-byte forms need no test here, since leads C0 and C1 were refused above. E0 80 AF
        // would give 0x2F, below 0x800, and is refused; ED A0 80 gives the surrogate 0xD800 and
        // fails on the next line.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}
std::optional<std::string> FormFields::decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            // An escape needs two more characters: "%41" gives 4 * 16 + 1 = 65, "A", while "%4" at
            // the end fails.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Tested after decoding, so a raw zero byte and %00 are both refused.
        if (c == '\0') return std::nullopt;
        out += c;
    }
    return out;
}

// On failure the reason is written through error, which must point to a string.
std::optional<FormFields> FormFields::parse(std::string_view text, std::string* error, std::size_t maxValueBytes) {
    FormFields form;
    while (!text.empty()) {
        const auto amp = text.find('&');
        const auto pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        // Decoding after the split keeps an escaped & or = inside its value. Only the first =
        // divides: "a=b=c" gives "b=c", and "a" alone gives an empty value.
        auto name = decode(pair.substr(0, eq));
        auto value = decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (!name || !value) {
            *error = "Malformed form encoding";
            return std::nullopt;
        }
        // Sizes are of decoded bytes; the caller's limit applies to values only.
        if (value->size() > maxValueBytes || name->size() > kMaxValueBytes) {
            *error = "Field " + quotableName(*name) + " is too long";
            return std::nullopt;
        }
        if (!validUtf8(*name) || !validUtf8(*value)) {
            *error = "Field " + quotableName(*name) + " is not valid UTF-8 text";
            return std::nullopt;
        }
        // A repeated name keeps its last value.
        form.fields_.insert_or_assign(std::move(*name), std::move(*value));
    }
    return form;
}

const std::string& FormFields::get(std::string_view name) const {
    // Static, so the returned reference outlives the call; a missing field reads the same as an
    // empty one.
    static const std::string kEmpty;
    const auto it = fields_.find(name);
    return it == fields_.end() ? kEmpty : it->second;
}

}  // namespace server
