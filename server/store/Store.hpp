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
    // Reads the folder as it is and writes nothing in it (no migration, no outbox, no lock
    // file): an audit of a backup in place, or of a running server's folder.
    bool readOnly = false;
};

class Store {
public:
    static constexpr const char* kFileName = "pebblecourt.sqlite3";

    // Throws when the folder cannot be opened, or (unless read-only) when SQLite's quick check
    // finds the file damaged: a damaged store is never written, nor served.
    explicit Store(StoreOptions options);
    ~Store();

    Database& db() { return db_; }
    std::filesystem::path file() const { return options_.dataDir / kFileName; }
    const std::filesystem::path& dataDir() const { return options_.dataDir; }
    std::int64_t now() const;
    const Secrets& secrets() const { return secrets_; }
    // A read-only store has none: nothing that sends mail runs on one.
    MailSender& mail();

private:
    StoreOptions options_;
    Database db_;
    Secrets secrets_;
    std::unique_ptr<MailSender> ownMail_;
    MailSender* mail_;
};

}  // namespace server
