#pragma once
// Percent-encoding of values put into URLs and URL-encoded forms.
#include <string>
#include <string_view>

namespace platform {

// Keeps the unreserved characters (letters, digits, "-", "_", ".", "~") and writes every
// other byte as "%XX". Spaces become "%20", which every form and query reader accepts.
std::string percentEncode(std::string_view value);

}  // namespace platform
