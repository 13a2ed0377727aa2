#pragma once
// The fields of a URL-encoded form, sent in the order they were added.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/money/Money.hpp"

namespace platform {

class WebForm {
public:
    WebForm& add(std::string name, std::string value);
    WebForm& add(std::string name, const char* value) { return add(std::move(name), std::string(value)); }
    // Integers travel as their decimal text.
    WebForm& add(std::string name, std::int64_t value);
    WebForm& add(std::string name, int value) { return add(std::move(name), static_cast<std::int64_t>(value)); }
    // Amounts travel as their shortest exact decimal text: 10, 12.5, 0.05.
    WebForm& add(std::string name, Money amount);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    // "name=value&name=value" with names and values percent-encoded.
    std::string encoded() const;

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace platform
