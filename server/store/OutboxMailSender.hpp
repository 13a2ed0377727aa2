#pragma once
// Writes each mail as a file (owner-readable only) into an outbox folder, for the mail
// relay to deliver. Codes are never logged. A mail older than its code's lifetime is of no
// use any more and holds a code: each new mail sweeps those away.
#include <filesystem>

#include "server/store/MailSender.hpp"

namespace server {

class OutboxMailSender : public MailSender {
public:
    explicit OutboxMailSender(std::filesystem::path folder);
    void sendResetCode(const std::string& email, const std::string& code) override;
    void removeExpired();

private:
    std::filesystem::path folder_;
};

}  // namespace server
