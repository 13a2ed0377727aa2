/*
 * Passes one pending request between the code that wants a picture and the screen that lists
 * files. `open` stores the callback and calls the chooser, and `finish` hands the chosen path to
 * that callback. The static helpers list a folder by file extension and read a file, which is
 * accepted by its first bytes instead.
 */
#include "platform/ImagePicker.hpp"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/Log.hpp"

namespace platform {

namespace {

bool hasPictureExtension(const std::filesystem::path& file) {
    auto ext = file.extension().string();
    // Through unsigned char, because `tolower` is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

}  // namespace

void ImagePicker::open(std::string title, Done done) {
    titles_.push_back(title);
    // Stored before the chooser runs, so that it may answer at once.
    done_ = std::move(done);
    if (chooser) chooser(title);
}

void ImagePicker::finish(const std::filesystem::path& chosen) {
    // Emptied before the call, so the callback may open the picker again without its new request
    // being lost.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(chosen);
}

std::vector<std::filesystem::path> ImagePicker::imagesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && hasPictureExtension(it->path())) found.push_back(it->path());
        if (found.size() >= 4 * kMaxListed) break;  // a huge folder is not read to its end
    }
    if (error) Log::warn(cat("image picker: cannot read the folder: ", error.message()));
    std::sort(found.begin(), found.end());
    if (found.size() > kMaxListed) found.resize(kMaxListed);
    return found;
}

bool ImagePicker::looksLikePicture(std::string_view bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF");
}

std::optional<std::string> ImagePicker::readPicture(const std::filesystem::path& file) {
    std::error_code error;
    // The size is checked before the buffer is made. An empty file passes here and is refused by
    // `looksLikePicture`.
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxPictureBytes) {
        Log::warn(error ? "image picker: the file cannot be read" : "image picker: the picture is too large");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    if (!looksLikePicture(bytes)) {
        Log::warn("image picker: the file is not a PNG or JPEG picture");
        return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
