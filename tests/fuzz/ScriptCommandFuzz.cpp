// The automation driver's script lines, typed by testers or read from files: any line is
// refused with a reason or read as one command whose times and paths are in bounds.
#include <cstdint>
#include <string>

#include "FuzzInput.hpp"
#include "apps/driver/ScriptCommand.hpp"

using apps::ScriptCommand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto parsed = ScriptCommand::parse(line);
    FUZZ_CHECK(parsed.command.has_value() == parsed.problem.empty());
    if (!parsed.command) return 0;
    const auto& command = *parsed.command;
    FUZZ_CHECK(line.size() <= ScriptCommand::kLongestLine);
    FUZZ_CHECK(command.seconds >= 0 && command.seconds <= ScriptCommand::kLongestSeconds);
    if (!command.path.empty()) FUZZ_CHECK(command.path.front() != '/' && command.path.back() != '/');
    return 0;
}
