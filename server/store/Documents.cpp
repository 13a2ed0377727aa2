#include "server/store/Documents.hpp"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "server/store/Secrets.hpp"

namespace server {

namespace {
namespace fs = std::filesystem;

struct SlotColumn {
    std::string_view slot;
    std::string_view column;  // of users; from this fixed list only, never from input
};
constexpr std::array<SlotColumn, 3> kSlots{
    {{"aadhar_first", "aadhar_first"}, {"aadhar_second", "aadhar_second"}, {"pan_card", "pan_pic"}}};

const SlotColumn* slotColumn(std::string_view slot) {
    for (const auto& s : kSlots)
        if (s.slot == slot) return &s;
    return nullptr;
}

void fail(const std::string& what, const fs::path& file) {
    throw std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

// Written whole or not at all: a temporary file, synced, then renamed into place.
void writeOwnerOnly(const fs::path& file, std::string_view bytes) {
    const auto temporary = fs::path(file.string() + ".part");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) fail("cannot create", temporary);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            fail("cannot write", temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail("cannot sync", temporary);
    }
    ::close(fd);
    fs::rename(temporary, file);
}

void makeOwnerOnlyFolder(const fs::path& folder) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
}
}  // namespace

bool Documents::isSlot(std::string_view slot) { return slotColumn(slot) != nullptr; }

std::string Documents::servedPath(std::int64_t user, std::string_view slot) {
    return std::string(kServedPrefix) + std::to_string(user) + "/" + std::string(slot);
}

std::optional<std::string> Documents::contentTypeOf(std::string_view bytes) {
    constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
    constexpr std::string_view kJpeg = "\xff\xd8\xff";
    if (bytes.starts_with(kPng)) return "image/png";
    if (bytes.starts_with(kJpeg)) return "image/jpeg";
    return std::nullopt;
}

fs::path Documents::folderOf(std::int64_t user) const { return store_.dataDir() / "documents" / std::to_string(user); }

void Documents::keep(std::int64_t user, std::string_view slot, std::string_view bytes, std::string_view contentType) {
    const auto* known = slotColumn(slot);
    if (!known) throw std::invalid_argument("no document slot " + std::string(slot));
    makeOwnerOnlyFolder(store_.dataDir() / "documents");
    makeOwnerOnlyFolder(folderOf(user));
    sweep(user);
    // The name is drawn here: nothing the client sent reaches the file system.
    const auto name = std::string(known->slot) + "-" + Secrets::randomToken().substr(0, 16) +
                      (contentType == "image/png" ? ".png" : ".jpg");
    writeOwnerOnly(folderOf(user) / name, bytes);
    auto& db = store_.db();
    db.transaction([&] {
        db.prepare(
              "INSERT INTO documents (user_id, slot, file, content_type, created) VALUES (?, ?, ?, ?, ?) "
              "ON CONFLICT (user_id, slot) DO UPDATE SET file = excluded.file, "
              "content_type = excluded.content_type, created = excluded.created")
            .bind(1, user)
            .bind(2, known->slot)
            .bind(3, name)
            .bind(4, contentType)
            .bind(5, store_.now())
            .run();
        db.prepare("UPDATE users SET " + std::string(known->column) + " = ? WHERE id = ?")
            .bind(1, servedPath(user, known->slot))
            .bind(2, user)
            .run();
    });
    spdlog::info("documents: player {} sent a {} picture ({} bytes)", user, known->slot, bytes.size());
}

std::optional<fs::path> Documents::fileOf(std::int64_t user, std::string_view slot) {
    auto query = store_.db().prepare("SELECT file FROM documents WHERE user_id = ? AND slot = ?");
    query.bind(1, user).bind(2, slot);
    if (!query.step()) return std::nullopt;
    return folderOf(user) / query.text(0);
}

std::optional<Documents::Picture> Documents::find(std::int64_t user, std::string_view slot) {
    auto query = store_.db().prepare("SELECT file, content_type FROM documents WHERE user_id = ? AND slot = ?");
    query.bind(1, user).bind(2, slot);
    if (!query.step()) return std::nullopt;
    const auto file = folderOf(user) / query.text(0);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        spdlog::error("documents: the {} picture of player {} is missing from {}", slot, user, file.string());
        return std::nullopt;
    }
    return Picture{std::string(std::istreambuf_iterator<char>(in), {}), query.text(1)};
}

void Documents::sweep(std::int64_t user) {
    std::set<std::string> named;
    auto query = store_.db().prepare("SELECT file FROM documents WHERE user_id = ?");
    query.bind(1, user);
    while (query.step()) named.insert(query.text(0));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folderOf(user), error)) {
        if (!named.contains(entry.path().filename().string())) fs::remove(entry.path(), error);
    }
}

}  // namespace server
