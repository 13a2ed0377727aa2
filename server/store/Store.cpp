#include "server/store/Store.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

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
}  // namespace

Store::Store(StoreOptions options)
    : options_(std::move(options)), db_(prepareDataDir(options_.dataDir)), secrets_(options_.strength) {
    SchemaMigrations::apply(db_);
    if (options_.mail == nullptr) ownMail_ = std::make_unique<OutboxMailSender>(options_.dataDir / "outbox");
    mail_ = options_.mail ? options_.mail : ownMail_.get();
}

Store::~Store() = default;

std::int64_t Store::now() const {
    if (options_.clock) return options_.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace server
