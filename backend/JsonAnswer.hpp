#pragma once
// The JSON reading of an answer. Values are read by key and turned into text: strings as
// they are, numbers as their decimal text, booleans as "True" or "False". A reading that
// cannot be done (not JSON, a member missing) answers nothing, and the screen's sequence
// stops at that point.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace backend {

class JsonAnswer {
public:
    // Nothing when the text is not JSON.
    static std::optional<JsonAnswer> parse(std::string_view text);
    // The text of a value; nothing for objects and arrays. Null reads as "".
    static std::optional<std::string> textOf(const nlohmann::json& value);

    explicit JsonAnswer(nlohmann::json document) : document_(std::move(document)) {}
    const nlohmann::json& document() const { return document_; }

    // A member of the top-level object, as text.
    std::optional<std::string> field(std::string_view key) const;
    // Whether the top-level object has an array `array`.
    bool hasArray(std::string_view array) const;
    // Number of elements of the top-level array `array` (0 when there is none).
    std::size_t count(std::string_view array) const;
    // Member `key` of element `index` of the top-level array `array`, as text.
    std::optional<std::string> element(std::string_view array, std::size_t index, std::string_view key) const;

    // Most answers hold their records in "result_push"; a single record is element 0.
    std::size_t resultPushCount() const { return count("result_push"); }
    std::optional<std::string> resultPush(std::size_t index, std::string_view key) const {
        return element("result_push", index, key);
    }
    std::optional<std::string> record(std::string_view key) const { return resultPush(0, key); }
    // The first message of a failed sign-up: {"errors": ["..."]}.
    std::optional<std::string> firstError() const;

private:
    const nlohmann::json* member(const nlohmann::json& object, std::string_view key) const;
    nlohmann::json document_;
};

}  // namespace backend
