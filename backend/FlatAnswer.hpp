#pragma once
// The flat-text reading of an answer: braces (and usually brackets) and double quotes are
// stripped, then a value is whatever follows "key:" up to the next comma. It never fails:
// a missing key yields some other text, which fails every success test.
#include <string>
#include <string_view>

namespace backend {

class FlatAnswer {
public:
    enum class Brackets { Remove, Keep, KeepOpening };

    // `{"message":"Done","status":"True"}` reads as `message:Done,status:True`.
    static std::string strip(std::string_view answer, Brackets brackets = Brackets::Remove);
    // `key` carries its colon ("status:"). The value runs from just after the first
    // occurrence of the key to the next comma or the end. When the key is absent the value
    // starts at (key length - 1), as a search that found nothing at position -1 would.
    static std::string GetDataValue(std::string_view data, std::string_view key);

    explicit FlatAnswer(std::string_view answer, Brackets brackets = Brackets::Remove);
    const std::string& text() const { return text_; }
    // The value of `name`, the colon added: value("status").
    std::string value(std::string_view name) const;

private:
    std::string text_;
};

}  // namespace backend
