/*
 * Turns each mail into a small text file in one folder: the two send methods compose subject and
 * body, and write() sweeps old files, picks a random name and stores the text. The sweep runs only
 * when a mail is written or removeExpired() is called, so with no new mail the old ones stay.
 */
#include "server/store/OutboxMailSender.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <fstream>

#include "server/store/Accounts.hpp"
#include "server/store/Secrets.hpp"

namespace server {

OutboxMailSender::OutboxMailSender(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
    // Replaces the mode even of a folder that was already there, which create_directories leaves
    // as it is.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
}

void OutboxMailSender::removeExpired() {
    namespace fs = std::filesystem;
    const auto oldest = fs::file_time_type::clock::now() - std::chrono::seconds(Accounts::kResetCodeSeconds);
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        if (entry.path().extension() != ".mail") continue;
        const auto written = entry.last_write_time(error);
        if (!error && written < oldest) fs::remove(entry.path(), error);
    }
}

void OutboxMailSender::write(const std::string& email, std::string_view subject, const std::string& text,
                             std::string_view what) {
    removeExpired();
    const auto file = folder_ / (Secrets::randomToken().substr(0, 16) + ".mail");
    {
        // The inner block closes the stream, and so flushes the text, before the mode is set and
        // the mail is logged as queued.
        std::ofstream out(file);
        out << "To: " << email << "\nSubject: " << subject << "\n\n" << text;
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    // The file's name only: an e-mail address is personal data the log does not keep.
    spdlog::info("mail: {} queued as {}", what, file.filename().string());
}

void OutboxMailSender::sendResetCode(const std::string& email, const std::string& code) {
    // The lifetime here is fixed text, not taken from Accounts::kResetCodeSeconds: change both
    // together.
    write(email, "Your Pebblecourt password reset code",
          "Your one-time code is " + code + ". It is valid for 15 minutes.\n", "reset code");
}

void OutboxMailSender::sendSignupNotice(const std::string& email, const std::string& username) {
    write(email, "Someone tried to sign up with your address",
          "Someone tried to sign up for Pebblecourt with your e-mail address, which already belongs to the account " +
              username + ".\nIf it was you, log in as " + username +
              " or ask for a password reset code from the login screen.\nIf it was not you, you need do nothing: "
              "no account was made and yours is unchanged.\n",
          "sign-up notice");
}

}  // namespace server
