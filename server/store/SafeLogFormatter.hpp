#pragma once
// The server's log format with every control character of a message escaped (a newline as
// "\n", others as "\xNN"), so text a client sent can never start a line of its own or fake
// one. Installed on the default logger, whose lines every part of the server writes.
#include <spdlog/formatter.h>

#include <memory>
#include <string>
#include <string_view>

namespace server {

class SafeLogFormatter : public spdlog::formatter {
public:
    SafeLogFormatter();
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

    // Puts this format on every sink of the default logger (call again after adding a sink).
    static void install();
    static std::string escaped(std::string_view text);

private:
    std::unique_ptr<spdlog::formatter> pattern_;
};

}  // namespace server
