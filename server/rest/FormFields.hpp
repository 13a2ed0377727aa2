#pragma once
// The fields of an application/x-www-form-urlencoded body or query string, percent-decoded.
// Input is checked as it enters: malformed escapes, NUL bytes, text that is not valid UTF-8
// and over-long values refuse the whole form.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class FormFields {
public:
    static constexpr std::size_t kMaxValueBytes = 4096;

    // Nothing, with the reason in *error, when the text is not a well-formed form.
    static std::optional<FormFields> parse(std::string_view text, std::string* error,
                                           std::size_t maxValueBytes = kMaxValueBytes);
    // Percent-decoding with '+' as a space; nothing on a malformed escape or a NUL byte.
    static std::optional<std::string> decode(std::string_view text);
    // Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF): SQLite keeps
    // whatever it is given, but a JSON answer holding anything else cannot be written.
    static bool validUtf8(std::string_view text);

    bool has(std::string_view name) const { return fields_.count(std::string(name)) != 0; }
    // The value, or empty text when the field is absent.
    const std::string& get(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> fields_;
};

}  // namespace server
