#pragma once
// A player's identity documents (the two sides of the Aadhaar card, the PAN card): PNG or
// JPEG pictures of at most 2 MB, told apart by their first bytes. Each is kept as a file of
// the data folder's "documents/<player>/" under a name the server draws, owner-only, and its
// record field names the path that serves it back to that player alone.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

    explicit Documents(Store& store) : store_(store) {}

    // The form field of each kind, and the record field it fills.
    static bool isSlot(std::string_view slot);
    static std::string servedPath(std::int64_t user, std::string_view slot);
    // "image/png", "image/jpeg", or nothing for other bytes.
    static std::optional<std::string> contentTypeOf(std::string_view bytes);

    // Keeps the picture (already checked) for the slot, replacing the one before.
    void keep(std::int64_t user, std::string_view slot, std::string_view bytes, std::string_view contentType);
    std::optional<Picture> find(std::int64_t user, std::string_view slot);
    std::optional<std::filesystem::path> fileOf(std::int64_t user, std::string_view slot);

private:
    std::filesystem::path folderOf(std::int64_t user) const;
    // Files of the folder that no row names: pictures replaced, or kept by a write rolled back.
    void sweep(std::int64_t user);

    Store& store_;
};

}  // namespace server
