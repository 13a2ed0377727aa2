#pragma once
// Writes each mail as a file (owner-readable only) into an outbox folder, for the mail
// relay to deliver. Codes are never logged. A mail older than a code's lifetime is of no
// use any more (a code in it is dead, a notice long late): each new mail sweeps those away.
#include <filesystem>
#include <string_view>

#include "server/store/MailSender.hpp"

namespace server {

class OutboxMailSender : public MailSender {
public:
    explicit OutboxMailSender(std::filesystem::path folder);
    void sendResetCode(const std::string& email, const std::string& code) override;
    void sendSignupNotice(const std::string& email, const std::string& username) override;
    void removeExpired();

private:
    // what: the kind of mail, for the log line, which names no address.
    void write(const std::string& email, std::string_view subject, const std::string& text, std::string_view what);

    std::filesystem::path folder_;
};

}  // namespace server
