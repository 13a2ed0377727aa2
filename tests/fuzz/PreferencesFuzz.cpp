// The preferences file: any file content is loaded (or refused and set aside), and what was
// loaded is written and read back the same. An input starting with a byte of 0x01 is a list
// of changes instead, whose keys and values hold any bytes: after them the file reads back
// exactly what was set.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "FuzzInput.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"

namespace fs = std::filesystem;
using platform::Preferences;

namespace {

// On tmpfs when there is one: every change is synced to disk.
const fs::path& scratchFolder() {
    static const fs::path folder = [] {
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path made = base / ("pebble-fuzz-preferences-" + std::to_string(::getpid()));
        fs::create_directories(made);
        platform::Log::setConsole(false);
        platform::Log::setLevel(platform::LogLevel::Off);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(scratchFolder(), ignored);
        });
        return made;
    }();
    return folder;
}

fs::path scratchFile() { return scratchFolder() / "preferences"; }

void clearScratch() {
    std::error_code ignored;
    for (const char* suffix : {"", ".tmp", ".corrupt"}) fs::remove(scratchFile().string() + suffix, ignored);
}

void expectSame(const Preferences& a, const Preferences& b, const std::string& key) {
    FUZZ_CHECK(a.hasKey(key) == b.hasKey(key));
    FUZZ_CHECK(a.getString(key, "\x01") == b.getString(key, "\x01"));
    FUZZ_CHECK(a.getInt(key, 7) == b.getInt(key, 7));
    FUZZ_CHECK(a.getInt(key, 8) == b.getInt(key, 8));
}

void loadAnyFile(std::string_view content) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    Preferences loaded(scratchFile());
    // A file that was refused is set aside whole; one that was read stays.
    FUZZ_CHECK(fs::exists(scratchFile()) != fs::exists(scratchFile().string() + ".corrupt"));
    loaded.setString("written by the fuzz test", "so that the file is saved");
    const Preferences reread(scratchFile());
    expectSame(loaded, reread, "written by the fuzz test");
    for (const auto line : fuzzing::splitAll(content, '\n')) {
        const auto fields = fuzzing::splitAll(line, '\t');
        if (fields.size() >= 2) expectSame(loaded, reread, std::string(fields[1]));
    }
}

// Changes, each: kind byte (even: string, odd: integer; 0xff: delete), key length, key,
// and for a string its length and bytes, for an integer four bytes.
void applyChanges(fuzzing::FuzzInput input) {
    using Value = std::variant<int, std::string>;
    std::map<std::string, Value> expected;
    Preferences preferences(scratchFile());
    auto text = [&input] {
        std::string out;
        for (std::uint8_t n = input.byte(); n > 0 && !input.empty(); --n)
            out.push_back(static_cast<char>(input.byte()));
        return out;
    };
    while (!input.empty()) {
        const std::uint8_t kind = input.byte();
        const std::string key = text();
        if (kind == 0xff) {
            preferences.deleteKey(key);
            expected.erase(key);
        } else if (kind % 2 == 0) {
            const std::string value = text();
            preferences.setString(key, value);
            expected[key] = value;
        } else {
            std::uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) bits = bits << 8 | input.byte();
            const int value = static_cast<int>(bits);
            preferences.setInt(key, value);
            expected[key] = value;
        }
    }
    const Preferences reread(scratchFile());
    for (const auto& [key, value] : expected) {
        FUZZ_CHECK(reread.hasKey(key));
        if (const int* number = std::get_if<int>(&value)) {
            FUZZ_CHECK(reread.getInt(key, *number == 0 ? 1 : 0) == *number);
        } else {
            FUZZ_CHECK(reread.getString(key, "\x01") == std::get<std::string>(value));
        }
        expectSame(preferences, reread, key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clearScratch();
    fuzzing::FuzzInput input(data, size);
    if (size > 0 && data[0] == 0x01) {
        input.byte();
        applyChanges(input);
    } else {
        loadAnyFile(input.rest());
    }
    return 0;
}
