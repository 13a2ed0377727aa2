// The fields of a match message's text content: any text is refused or read as the asked
// number of integers, which write back as a text that reads the same.
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "match/rules/MatchEvents.hpp"

namespace {

std::string joined(const std::vector<int>& fields) {
    switch (fields.size()) {
        case 1: return match::rules::joinFields({fields[0]});
        case 2: return match::rules::joinFields({fields[0], fields[1]});
        default: return match::rules::joinFields({fields[0], fields[1], fields[2]});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t count = 1; count <= 3; ++count) {
        const auto fields = match::rules::parseIntFields(text, count);
        if (!fields) continue;
        FUZZ_CHECK(fields->size() == count);
        FUZZ_CHECK(match::rules::parseIntFields(joined(*fields), count) == fields);
    }
    return 0;
}
