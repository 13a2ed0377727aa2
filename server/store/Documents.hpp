#pragma once
// A player's identity documents (the two sides of the Aadhaar card, the PAN card): PNG or
// JPEG pictures of at most 2 MB, told apart by their first bytes. Each is kept as a file of
// the data folder's "documents/<player>/" under a name the server draws, owner-only, and its
// record field names the path that serves it back to that player alone.
//
// Keeping one is three steps, so that the slow one holds up no other use of the store: the
// files are written and synced away from the store's thread (write), recorded in a store
// transaction (record), and once that has committed or failed, the files it replaced or the
// ones it did not record are removed (removeFiles). A file left over by a crash between the
// steps is named by no row and goes at the next start (removeUnnamed).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class Documents {
public:
    static constexpr std::size_t kMaxPictureBytes = std::size_t{2} * 1024 * 1024;
    // Where the player's record points for each kind, and what serves it.
    static constexpr std::string_view kServedPrefix = "/public/api/documents/";

    struct Picture {
        std::string bytes;
        std::string contentType;
    };
    // A checked picture for a slot.
    struct Upload {
        std::string slot;
        Picture picture;
    };
    // A picture's file, written and synced, not yet recorded.
    struct Written {
        std::string slot;
        std::string file;  // its name in the player's folder
        std::string contentType;
        std::size_t size = 0;
    };

    explicit Documents(Store& store) : store_(store) {}

    // The form field of each kind, and the record field it fills.
    static bool isSlot(std::string_view slot);
    static std::string servedPath(std::int64_t user, std::string_view slot);
    // "image/png", "image/jpeg", or nothing for other bytes.
    static std::optional<std::string> contentTypeOf(std::string_view bytes);

    std::filesystem::path folderOf(std::int64_t user) const;
    // Any thread; touches only the folder. Every file is whole and synced, under a name drawn
    // here, when it returns; when it throws, none of them is left.
    static std::vector<Written> write(const std::filesystem::path& folder, const std::vector<Upload>& uploads);
    // Inside a store transaction: the written files become the player's pictures of their
    // slots; answers the names of the files they replace.
    std::vector<std::string> record(std::int64_t user, const std::vector<Written>& written);
    static void removeFiles(const std::filesystem::path& folder, const std::vector<std::string>& names);
    static std::vector<std::string> namesOf(const std::vector<Written>& written);
    // While nothing else uses the folders (at start): removes every file no row names.
    void removeUnnamed();

    std::optional<Picture> find(std::int64_t user, std::string_view slot);
    std::optional<std::filesystem::path> fileOf(std::int64_t user, std::string_view slot);

private:
    Store& store_;
};

}  // namespace server
