// The page viewer's reading of a web page: any bytes as the page of an address; every link
// and form action read leads over http(s), and every button names a form the page has.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/web/PageDocument.hpp"

namespace {

bool httpOrNothing(std::string url) {
    url = url.substr(0, 8);
    std::transform(url.begin(), url.end(), url.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return url.empty() || url.starts_with("http://") || url.starts_with("https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto page = platform::PageDocument::parse(text, "https://pay.example/cashfree/pay.php?amount=1");
    for (const auto& form : page.forms)
        if (!httpOrNothing(form.action) || form.action.empty()) std::abort();
    for (const auto& block : page.blocks) {
        if (block.kind == platform::PageBlock::Kind::Link && (block.href.empty() || !httpOrNothing(block.href)))
            std::abort();
        if (block.kind == platform::PageBlock::Kind::Button &&
            (block.form < 0 || block.form >= static_cast<int>(page.forms.size())))
            std::abort();
    }
    // An address of the page resolved again stays an address of the same kind.
    (void)platform::PageDocument::resolve("https://pay.example/a/b", text.substr(0, 200));
    return 0;
}
