// The size read from a picture's first bytes: any bytes behind a PNG or JPEG signature (or
// none), and what is read is a real size whose fitting stays inside the box.
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "platform/PictureSize.hpp"

using platform::PictureSize;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& signature : {std::string(), std::string("\x89PNG\r\n\x1a\n", 8), std::string("\xFF\xD8")}) {
        const auto read = PictureSize::of(signature + std::string(raw));
        if (!read) continue;
        FUZZ_CHECK(read->x >= 1 && read->y >= 1);
        const auto fitted = PictureSize::fitted(*read, {380, 240});
        FUZZ_CHECK(fitted.x <= 380.5f && fitted.y <= 240.5f);
    }
    return 0;
}
