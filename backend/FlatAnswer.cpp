/*
 * Reduces an answer to plain text once, in the constructor, and then finds values in it by text
 * search. Since quotes are gone by then, a name is recognised by the colon after it, which value()
 * adds before calling GetDataValue.
 */
#include "backend/FlatAnswer.hpp"

namespace backend {

namespace {
bool dropped(char c, FlatAnswer::Brackets brackets) {
    if (c == '{' || c == '}' || c == '"') return true;
    switch (brackets) {
        case FlatAnswer::Brackets::Remove: return c == '[' || c == ']';
        case FlatAnswer::Brackets::KeepOpening: return c == ']';
        case FlatAnswer::Brackets::Keep: return false;
    }
    return false;
}
}  // namespace

std::string FlatAnswer::strip(std::string_view answer, Brackets brackets) {
    std::string out;
    out.reserve(answer.size());
    for (char c : answer)
        if (!dropped(c, brackets)) out.push_back(c);
    return out;
}

// With "message:Done" and the absent key "status:" (7 characters), reading starts at 6 and gives
// "e:Done".
std::string FlatAnswer::GetDataValue(std::string_view data, std::string_view key) {
    const auto found = data.find(key);
    // A key that is not there reads from (key length - 1); an empty key from the start.
    const std::size_t start = found != std::string_view::npos ? found + key.size() : (key.empty() ? 0 : key.size() - 1);
    // A missing key longer than the text can put the start past the end, where substr would throw.
    if (start >= data.size()) return {};
    std::string_view value = data.substr(start);
    const auto comma = value.find(',');
    if (comma != std::string_view::npos) value = value.substr(0, comma);
    return std::string(value);
}

FlatAnswer::FlatAnswer(std::string_view answer, Brackets brackets) : text_(strip(answer, brackets)) {}

std::string FlatAnswer::value(std::string_view name) const {
    std::string key(name);
    key.push_back(':');
    return GetDataValue(text_, key);
}

}  // namespace backend
