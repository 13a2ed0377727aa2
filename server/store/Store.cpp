#include "server/store/Store.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/OutboxMailSender.hpp"
#include "server/store/SchemaMigrations.hpp"

namespace server {

namespace {
namespace fs = std::filesystem;

constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;

// Made before SQLite opens it, which would create it with the process's default mode.
void createOwnerOnly(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    if (errno != EEXIST) throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
}

// A file from before, or one copied in, may be readable by others.
void makeOwnerOnly(const fs::path& file) {
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::is_regular_file(status) || (status.permissions() & kOthers) == fs::perms::none) return;
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
    if (error) {
        spdlog::warn("store: {} is open to others and cannot be made owner-only: {}", file.string(), error.message());
        return;
    }
    spdlog::info("store: {} was open to others; made it owner-only (mode {:o} -> 600)", file.string(),
                 static_cast<unsigned>(status.permissions()));
}

// The file holds password hashes and session digests: it and its write-ahead log are the
// owner's only. A folder we create is too; one the operator made keeps the mode they gave it.
fs::path prepareDataDir(const fs::path& dir) {
    if (fs::create_directories(dir)) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    const auto file = dir / Store::kFileName;
    createOwnerOnly(file);
    for (const char* suffix : {"", "-wal", "-shm"}) makeOwnerOnly(file.string() + suffix);
    return file;
}

// A copy whose write-ahead log was folded in (a backup, a server stopped cleanly) is read as
// immutable, which makes no file beside it; with a log beside it, SQLite must read the log too.
Database openDatabase(const StoreOptions& options) {
    if (!options.readOnly) return Database(prepareDataDir(options.dataDir));
    const auto file = options.dataDir / Store::kFileName;
    if (!fs::is_regular_file(file)) throw std::runtime_error("no store at " + file.string());
    std::error_code error;
    const auto log = fs::path(file.string() + "-wal");
    const bool logged = fs::exists(log, error) && fs::file_size(log, error) > 0;
    return Database(file, logged ? Database::Access::ReadOnly : Database::Access::Immutable);
}

std::string firstLines(const std::vector<std::string>& lines) {
    constexpr std::size_t kShown = 3;
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kShown; ++i) text += (i ? "; " : "") + lines[i];
    if (lines.size() > kShown) text += fmt::format("; and {} more", lines.size() - kShown);
    return text;
}

// Before anything is written: a damaged page may lie anywhere, also outside what the ledger
// check reads, and a server that wrote on would spread the damage.
void refuseIfDamaged(Database& db, const fs::path& file) {
    const auto problems = db.integrityProblems(true);
    if (problems.empty()) return;
    throw std::runtime_error(
        fmt::format("the store {} is damaged ({}); nothing was written to it. Restore it from a backup; "
                    "`pebblecourt-server check` on a copy lists what is wrong",
                    file.string(), firstLines(problems)));
}
}  // namespace

Store::Store(StoreOptions options)
    : options_(std::move(options)), db_(openDatabase(options_)), secrets_(options_.strength) {
    if (!options_.readOnly) {
        refuseIfDamaged(db_, file());
        SchemaMigrations::apply(db_);
    }
    if (options_.mail == nullptr && !options_.readOnly)
        ownMail_ = std::make_unique<OutboxMailSender>(options_.dataDir / "outbox");
    mail_ = options_.mail ? options_.mail : ownMail_.get();
}

Store::~Store() = default;

MailSender& Store::mail() {
    if (!mail_) throw std::logic_error("a read-only store sends no mail");
    return *mail_;
}

std::int64_t Store::now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace server
