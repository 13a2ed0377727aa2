// The server's reading of form bodies and query strings: any text, then the fields the
// endpoints ask for. A form that is read holds no NUL and no value over the limit.
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "server/rest/FormFields.hpp"

using server::FormFields;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto decoded = FormFields::decode(text)) {
        FUZZ_CHECK(decoded->find('\0') == std::string::npos);
        FUZZ_CHECK(decoded->size() <= text.size());
    }
    std::string error;
    const auto form = FormFields::parse(text, &error);
    if (!form) {
        FUZZ_CHECK(!error.empty());
        // A refusal quotes a field's name in an answer read as flat text: nothing that cuts it.
        FUZZ_CHECK(error.find_first_of(",:\"\n") == std::string::npos);
        return 0;
    }
    for (const auto pair : fuzzing::splitAll(text, '&')) {
        if (pair.empty()) continue;
        const auto name = FormFields::decode(pair.substr(0, pair.find('=')));
        if (!name) continue;
        FUZZ_CHECK(form->has(*name));
        FUZZ_CHECK(form->get(*name).size() <= FormFields::kMaxValueBytes);
        FUZZ_CHECK(form->get(*name).find('\0') == std::string::npos);
    }
    return 0;
}
