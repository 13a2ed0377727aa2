#pragma once
// Standard Base64 (RFC 4648, with padding), as pictures travel in form fields.
#include <string>
#include <string_view>

namespace platform {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
};

}  // namespace platform
