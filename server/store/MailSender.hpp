#pragma once
// Where one-time codes go. The server hands mails to a sender; tests plug in one that
// records them.
#include <string>

namespace server {

class MailSender {
public:
    virtual ~MailSender() = default;
    virtual void sendResetCode(const std::string& email, const std::string& code) = 0;
};

}  // namespace server
