#include "server/store/Store.hpp"

#include <chrono>

#include "server/store/OutboxMailSender.hpp"
#include "server/store/SchemaMigrations.hpp"

namespace server {

namespace {
std::filesystem::path prepareDataDir(const std::filesystem::path& dir) {
    // The file holds password hashes and session digests: a new folder is the owner's only.
    if (std::filesystem::create_directories(dir)) {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    }
    return dir / Store::kFileName;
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
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace server
