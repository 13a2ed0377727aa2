/*
 * Collects form fields as text pairs and joins them into one percent-encoded string; the integer
 * and amount overloads turn their value into text and pass it on to the string overload, which
 * does the storing.
 */
#include "platform/web/WebForm.hpp"

#include "platform/web/PercentEncoding.hpp"

namespace platform {

WebForm& WebForm::add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    return *this;
}

WebForm& WebForm::add(std::string name, std::int64_t value) { return add(std::move(name), std::to_string(value)); }

WebForm& WebForm::add(std::string name, Money amount) { return add(std::move(name), amount.text()); }

std::string WebForm::encoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // An empty out marks the first pair, because a written pair leaves at least its '='
        // behind.
        if (!out.empty()) out.push_back('&');
        out += percentEncode(name);
        out.push_back('=');
        out += percentEncode(value);
    }
    return out;
}

}  // namespace platform
