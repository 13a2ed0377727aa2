#include "server/store/OutboxMailSender.hpp"

#include <spdlog/spdlog.h>

#include <fstream>

#include "server/store/Secrets.hpp"

namespace server {

OutboxMailSender::OutboxMailSender(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

void OutboxMailSender::sendResetCode(const std::string& email, const std::string& code) {
    const auto file = folder_ / (Secrets::randomToken().substr(0, 16) + ".mail");
    {
        std::ofstream out(file);
        out << "To: " << email << "\nSubject: Your Pebblecourt password reset code\n\n"
            << "Your one-time code is " << code << ". It is valid for 15 minutes.\n";
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    // The file's name only: an e-mail address is personal data the log does not keep.
    spdlog::info("mail: reset code queued as {}", file.filename().string());
}

}  // namespace server
