/*
 * Keeps uploaded pictures on disk and ties them to database rows. A slot name passes through the
 * fixed table below, which also gives the users column to fill. Files get their bytes under a
 * temporary name first, and a row stores just the bare file name, which folderOf turns back into a
 * path for the look-ups. Replacing a picture writes a new file beside the old one, so the old row
 * stays good until the new one commits; the caller then removes whatever record returned.
 */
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

// The two names can differ: the slot "pan_card" fills the column "pan_pic".
struct SlotColumn {
    std::string_view slot;
    std::string_view column;  // of users; from this fixed list only, never from input
};
constexpr std::array<SlotColumn, 3> kSlots{
    {{"aadhar_first", "aadhar_first"}, {"aadhar_second", "aadhar_second"}, {"pan_card", "pan_pic"}}};

// The pointer leads into the constant table, so it stays valid for the whole run. An unknown slot
// gives null, which write and record turn into an exception.
const SlotColumn* slotColumn(std::string_view slot) {
    for (const auto& s : kSlots)
        if (s.slot == slot) return &s;
    return nullptr;
}

// Reports the errno of the call that just failed, so nothing that could change errno may run
// between that call and this one.
void fail(const std::string& what, const fs::path& file) {
    throw std::runtime_error(what + " " + file.string() + ": " + std::strerror(errno));
}

// Written whole or not at all: a temporary file, synced, then renamed into place; a failure
// removes the temporary file.
void writeOwnerOnly(const fs::path& file, std::string_view bytes) {
    // The temporary name lies in the same folder, so the rename stays within one file system and
    // replaces the target in one step.
    const auto temporary = fs::path(file.string() + ".part");
    // O_TRUNC empties a ".part" file that an interrupted run may have left under the same name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) fail("cannot create", temporary);
    // Closing and removing can both change errno, so the first error is saved and put back before
    // fail reads it. This never returns, since fail throws; the write loop relies on that.
    const auto failWith = [&](const char* what) {
        const int error = errno;
        ::close(fd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
        errno = error;
        fail(what, temporary);
    };
    // One call may take fewer bytes than asked: of 100 bytes the first may take 60, and the next
    // round then starts at offset 60 with 40 to go. An empty picture skips the loop.
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A signal that arrives before any byte was taken is no failure, so the same piece is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failWith("cannot write");
        written += static_cast<std::size_t>(n);
    }
    // Synced before the rename: otherwise a crash could leave the final name on a file whose
    // contents never reached the disk.
    if (::fsync(fd) != 0) failWith("cannot sync");
    ::close(fd);
    std::error_code renamed;
    fs::rename(temporary, file, renamed);
    if (renamed) {
        errno = renamed.value();
        failWith("cannot rename");
    }
}

// The names a folder holds are durable only once the folder itself is synced.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("cannot open", folder);
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) fail("cannot sync", folder);
}

// The permissions are set even when the folder already exists, so one made earlier with wider
// access is narrowed too.
void makeOwnerOnlyFolder(const fs::path& folder) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
}
}  // namespace

bool Documents::isSlot(std::string_view slot) { return slotColumn(slot) != nullptr; }

// User 7 with the slot "pan_card" gives the prefix followed by "7/pan_card". The file's name is
// not part of it, so the path stays the same when the picture is replaced.
std::string Documents::servedPath(std::int64_t user, std::string_view slot) {
    return std::string(kServedPrefix) + std::to_string(user) + "/" + std::string(slot);
}

std::optional<std::string> Documents::contentTypeOf(std::string_view bytes) {
    // Both formats are known by their opening bytes. Input shorter than a signature, empty input
    // included, does not match it.
    constexpr std::string_view kPng = "\x89PNG\r\n\x1a\n";
    constexpr std::string_view kJpeg = "\xff\xd8\xff";
    if (bytes.starts_with(kPng)) return "image/png";
    if (bytes.starts_with(kJpeg)) return "image/jpeg";
    return std::nullopt;
}

fs::path Documents::folderOf(std::int64_t user) const { return store_.dataDir() / "documents" / std::to_string(user); }

// The list grows only after a file is complete, so on a failure it names exactly the finished
// files to remove; the one in progress cleans up its own temporary file.
std::vector<Documents::Written> Documents::write(const fs::path& folder, const std::vector<Upload>& uploads) {
    std::vector<Written> written;
    try {
        // The shared parent is handled on its own, because creating the player's folder alone
        // would give a new parent default permissions.
        makeOwnerOnlyFolder(folder.parent_path());
        makeOwnerOnlyFolder(folder);
        for (const auto& upload : uploads) {
            const auto* known = slotColumn(upload.slot);
            if (!known) throw std::invalid_argument("no document slot " + upload.slot);
            // The name is drawn here: nothing the client sent reaches the file system.
            const auto& type = upload.picture.contentType;
            // A PNG for "pan_card" becomes "pan_card-", up to 16 characters of a random token,
            // then ".png". A fresh name keeps the picture in use from being overwritten before the
            // new one is recorded.
            auto name = std::string(known->slot) + "-" + Secrets::randomToken().substr(0, 16) +
                        (type == "image/png" ? ".png" : ".jpg");
            writeOwnerOnly(folder / name, upload.picture.bytes);
            written.push_back({std::string(known->slot), std::move(name), type, upload.picture.bytes.size()});
        }
        // Once, after the last rename, covers the names of the whole batch.
        syncFolder(folder);
    } catch (...) {
        removeFiles(folder, namesOf(written));
        throw;
    }
    return written;
}

// A slot filled for the first time adds nothing to the answer. If a batch holds the same slot
// twice, the second round finds the row of the first and reports that file as replaced.
std::vector<std::string> Documents::record(std::int64_t user, const std::vector<Written>& written) {
    std::vector<std::string> replaced;
    auto& db = store_.db();
    for (const auto& file : written) {
        const auto* known = slotColumn(file.slot);
        if (!known) throw std::invalid_argument("no document slot " + file.slot);
        // Has to be read before the upsert below, which overwrites the only mention of the old
        // file.
        auto before = db.prepare("SELECT file FROM documents WHERE user_id = ? AND slot = ?");
        before.bind(1, user).bind(2, known->slot);
        if (before.step()) replaced.push_back(before.text(0));
        db.prepare(
              "INSERT INTO documents (user_id, slot, file, content_type, created) VALUES (?, ?, ?, ?, ?) "
              "ON CONFLICT (user_id, slot) DO UPDATE SET file = excluded.file, "
              "content_type = excluded.content_type, created = excluded.created")
            .bind(1, user)
            .bind(2, known->slot)
            .bind(3, file.file)
            .bind(4, file.contentType)
            .bind(5, store_.now())
            .run();
        // SQL cannot bind a column name as a parameter, so it is joined into the text; it comes
        // from the fixed table, not from the upload.
        db.prepare("UPDATE users SET " + std::string(known->column) + " = ? WHERE id = ?")
            .bind(1, servedPath(user, known->slot))
            .bind(2, user)
            .run();
        spdlog::info("documents: player {} sent a {} picture ({} bytes)", user, known->slot, file.size);
    }
    return replaced;
}

// Uses the non-throwing remove, so one failure neither stops the rest nor hides the exception
// write is about to rethrow. A file already gone is not an error and logs nothing.
void Documents::removeFiles(const fs::path& folder, const std::vector<std::string>& names) {
    for (const auto& name : names) {
        std::error_code error;
        fs::remove(folder / name, error);
        if (error) spdlog::warn("documents: cannot remove {}: {}", (folder / name).string(), error.message());
    }
}

std::vector<std::string> Documents::namesOf(const std::vector<Written>& written) {
    std::vector<std::string> names;
    for (const auto& file : written) names.push_back(file.file);
    return names;
}

void Documents::removeUnnamed() {
    // Folder and file are compared together, so a file lying in another player's folder counts as
    // unnamed.
    std::set<std::pair<std::string, std::string>> named;  // (player folder, file)
    auto query = store_.db().prepare("SELECT user_id, file FROM documents");
    while (query.step()) named.emplace(std::to_string(query.integer(0)), query.text(1));
    std::error_code error;
    // If the folder does not exist yet, the error code leaves the loop empty. Leftover ".part"
    // files go here too, since record never stores such a name.
    for (const auto& folder : fs::directory_iterator(store_.dataDir() / "documents", error)) {
        std::error_code inner;
        for (const auto& entry : fs::directory_iterator(folder.path(), inner)) {
            if (named.contains({folder.path().filename().string(), entry.path().filename().string()})) continue;
            spdlog::info("documents: removing {}, which no record names", entry.path().string());
            fs::remove(entry.path(), inner);
        }
    }
}

// Answers from the row alone and does not check that the file is on disk.
std::optional<fs::path> Documents::fileOf(std::int64_t user, std::string_view slot) {
    auto query = store_.db().prepare("SELECT file FROM documents WHERE user_id = ? AND slot = ?");
    query.bind(1, user).bind(2, slot);
    if (!query.step()) return std::nullopt;
    return folderOf(user) / query.text(0);
}

// Nothing can mean two things: no row, which is ordinary and silent, or a row whose file cannot be
// opened, which is logged as an error.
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

}  // namespace server
