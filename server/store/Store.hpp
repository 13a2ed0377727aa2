#pragma once
// The data directory's SQLite file and what every part of the store shares: the clock
// (seconds; tests drive it), the password hasher and the mail sender.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "server/store/Database.hpp"
#include "server/store/MailSender.hpp"
#include "server/store/Secrets.hpp"

namespace server {

struct StoreOptions {
    std::filesystem::path dataDir;
    Secrets::Strength strength = Secrets::Strength::Interactive;
    std::function<std::int64_t()> clock;  // empty: the system clock
    MailSender* mail = nullptr;           // empty: an outbox folder in the data directory
};

class Store {
public:
    static constexpr const char* kFileName = "pebblecourt.sqlite3";

    explicit Store(StoreOptions options);
    ~Store();

    Database& db() { return db_; }
    std::filesystem::path file() const { return options_.dataDir / kFileName; }
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    std::int64_t now() const;
    const Secrets& secrets() const { return secrets_; }
    MailSender& mail() { return *mail_; }

private:
    StoreOptions options_;
    Database db_;
    Secrets secrets_;
    std::unique_ptr<MailSender> ownMail_;
    MailSender* mail_;
};

}  // namespace server
