#pragma once
// Where the mails to players go: one-time codes, and the notice that someone tried to sign up
// with an address that has an account. The server hands mails to a sender; tests plug in one
// that records them.
#include <string>

namespace server {

class MailSender {
public:
    virtual ~MailSender() = default;
    virtual void sendResetCode(const std::string& email, const std::string& code) = 0;
    // username: the account the address already belongs to, which only its owner reads here.
    virtual void sendSignupNotice(const std::string& email, const std::string& username) = 0;
};

}  // namespace server
