// The JSON reading of backend answers: any text, then every reading the screens make of a
// document (members, arrays of records, the first error, the account's record readers),
// by the names they use and by the document's own member names.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.hpp"
#include "backend/AccountFields.hpp"
#include "backend/JsonAnswer.hpp"

using backend::JsonAnswer;

namespace {

std::vector<std::string> namesToRead(const JsonAnswer& answer) {
    std::vector<std::string> names{"status", "message", "result_push", "errors", "uid", "coins", "version", ""};
    const auto& document = answer.document();
    if (document.is_object())
        for (const auto& member : document.items()) names.push_back(member.key());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto answer = JsonAnswer::parse(text);
    if (!answer) return 0;
    const auto names = namesToRead(*answer);
    for (const auto& name : names) {
        (void)answer->field(name);
        const std::size_t count = answer->count(name);
        for (std::size_t i = 0; i <= count && i < 8; ++i)
            for (const auto& key : names) (void)answer->element(name, i, key);
    }
    for (std::size_t i = 0; i <= answer->resultPushCount() && i < 8; ++i) (void)answer->resultPush(i, "uid");
    (void)answer->firstError();

    backend::AccountFields fields;
    fields.readVersion(*answer);
    fields.readIdentity(*answer);
    fields.readProfile(*answer);
    return 0;
}
