/*
 * Parses an answer once and reads its members as text. The readings find a value through member(),
 * which gives null for a missing key or a non-object, and all but the array checks pass it to
 * textOf(). Each failure comes back as an empty optional or a zero count, so callers need no
 * exception handling.
 */
#include "backend/JsonAnswer.hpp"

#include <charconv>

namespace backend {

namespace {
// 10.0 reads as "10" and 12.5 as "12.5": the shortest text that reads back the same.
std::string shortestText(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not checked.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}
}  // namespace

std::optional<JsonAnswer> JsonAnswer::parse(std::string_view text) {
    auto document = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value.
    if (document.is_discarded()) return std::nullopt;
    return JsonAnswer(std::move(document));
}

std::optional<std::string> JsonAnswer::textOf(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    // Floats must be tested before is_number(), which is true for them too: dump() would turn 10.0
    // into "10.0" instead of "10".
    if (value.is_number_float()) return shortestText(value.get<double>());
    if (value.is_number()) return value.dump();
    // A null is no value: the readings stop at it as at a missing member.
    return std::nullopt;
}

// The pointer leads into the given object, so it holds only while that document lives unchanged.
const nlohmann::json* JsonAnswer::member(const nlohmann::json& object, std::string_view key) const {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> JsonAnswer::field(std::string_view key) const {
    const auto* value = member(document_, key);
    if (!value) return std::nullopt;
    return textOf(*value);
}

bool JsonAnswer::hasArray(std::string_view array) const {
    const auto* value = member(document_, array);
    return value && value->is_array();
}

std::size_t JsonAnswer::count(std::string_view array) const {
    const auto* value = member(document_, array);
    return value && value->is_array() ? value->size() : 0;
}

std::optional<std::string> JsonAnswer::element(std::string_view array, std::size_t index, std::string_view key) const {
    const auto* list = member(document_, array);
    // The index is checked first because operator[] on a const array does no bounds check of its
    // own.
    if (!list || !list->is_array() || index >= list->size()) return std::nullopt;
    const auto* value = member((*list)[index], key);
    if (!value) return std::nullopt;
    return textOf(*value);
}

std::optional<std::string> JsonAnswer::firstError() const {
    const auto* errors = member(document_, "errors");
    if (!errors || !errors->is_array() || errors->empty()) return std::nullopt;
    return textOf((*errors)[0]);
}

}  // namespace backend
