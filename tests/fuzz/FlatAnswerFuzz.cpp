// The flat-text reading of backend answers: any answer text, read with each bracket rule
// and by the names the screens ask for (and by its own first line as a name).
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "backend/FlatAnswer.hpp"

using backend::FlatAnswer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzInput input(data, size);
    const std::string_view answer = input.rest();
    const std::string ownName(fuzzing::FuzzInput(data, size).until('\n'));
    static const char* const kNames[] = {"message",           "status", "coins", "uid", "reference_code",
                                         "game_played_count", ""};
    for (auto brackets :
         {FlatAnswer::Brackets::Remove, FlatAnswer::Brackets::Keep, FlatAnswer::Brackets::KeepOpening}) {
        const FlatAnswer flat(answer, brackets);
        FUZZ_CHECK(flat.text().size() <= answer.size());
        FUZZ_CHECK(flat.text().find_first_of("{}\"") == std::string::npos);
        for (const char* name : kNames) {
            const std::string value = flat.value(name);
            FUZZ_CHECK(value.find(',') == std::string::npos);
            FUZZ_CHECK(value.size() <= flat.text().size());
        }
        FUZZ_CHECK(flat.value(ownName).find(',') == std::string::npos);
        FUZZ_CHECK(FlatAnswer::GetDataValue(flat.text(), ownName).size() <= flat.text().size());
    }
    return 0;
}
