/*
 * Keeps typed key-value settings in memory and mirrors them in a text file. Loading reads the file
 * whole and parses it into a map that is adopted only if every line is good; otherwise the store
 * starts empty. A setter that really changes something goes through changed() to save(), which
 * serializes the whole map and swaps the file in by rename. The text format escapes tabs and line
 * ends, so that tabs can separate fields and newlines can separate entries.
 */
#include "platform/Preferences.hpp"

#include "platform/Log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Compared as a whole line, so changing this text makes existing files fail with "bad header" and
// be moved aside.
constexpr std::string_view kHeader = "pebblecourt-preferences 1";
// Far beyond what a device stores; a bigger file is not ours and is not read into memory.
constexpr std::size_t kMaxFileBytes = 16u << 20;

using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;

// ---- text format -------------------------------------------------------------------------

void appendEscaped(std::string& out, std::string_view text) {
    // After this no raw tab or line end is left in a key or value, which parseLine relies on when
    // it splits. A value of a, tab, b is written as the four characters a\tb.
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out.push_back(c);
        }
    }
}

// Reverses appendEscaped. An escape it would not have written gives nullopt, so damage is reported
// rather than read as text.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // Steps to the character after the backslash; a text that ends in a lone backslash fails
        // here.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out.push_back('\\'); break;
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Takes the whole text or nothing: "12x" stops before the end, "99999999999" overflows int, and
// both give nullopt, as does an empty text. A leading minus is accepted, a plus or a space is not.
std::optional<int> parseDecimal(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// Entries come out in key order because the map is sorted, so equal contents give identical files.
// The integer 5 under "volume" becomes i, tab, volume, tab, 5.
std::string serialize(const Values& values) {
    std::string out(kHeader);
    out.push_back('\n');
    for (const auto& [key, value] : values) {
        const bool isInt = std::holds_alternative<int>(value);
        out += isInt ? "i\t" : "s\t";
        appendEscaped(out, key);
        out.push_back('\t');
        if (isInt) {
            out += cat(std::get<int>(value));
        } else {
            appendEscaped(out, std::get<std::string>(value));
        }
        out.push_back('\n');
    }
    return out;
}

// Parses a whole file; on failure returns why (never quoting a value: they can be secrets).
struct ParseResult {
    // After an error this may still hold the lines read before the bad one, so check error first.
    Values values;
    std::string error;
};

// Adds one entry to values, or returns the reason it could not; an empty string means success.
std::string parseLine(std::string_view line, Values& values) {
    // Never written raw; a line ending in CR comes from an editor, and would end up inside a value.
    if (line.find('\r') != std::string_view::npos) return "stray carriage return";
    const std::size_t firstTab = line.find('\t');
    // The test matters: npos + 1 wraps to 0, and the search would start again at the beginning of
    // the line.
    const std::size_t secondTab = firstTab == std::string_view::npos ? firstTab : line.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return "bad line";
    const std::string_view type = line.substr(0, firstTab);
    const std::string_view rawKey = line.substr(firstTab + 1, secondTab - firstTab - 1);
    const std::string_view rawValue = line.substr(secondTab + 1);
    // Tabs inside a value are escaped when written, so a third raw tab means the line is damaged.
    if (rawValue.find('\t') != std::string_view::npos) return "bad line";

    auto key = unescape(rawKey);
    if (!key) return "bad escape";
    // Checked on the unescaped key, the form the map stores; emplace would otherwise silently drop
    // the second value.
    if (values.contains(*key)) return "duplicate key";

    if (type == "i") {
        auto number = parseDecimal(rawValue);
        if (!number) return "bad number";
        values.emplace(std::move(*key), *number);
    } else if (type == "s") {
        auto text = unescape(rawValue);
        if (!text) return "bad escape";
        values.emplace(std::move(*key), std::move(*text));
    } else {
        return "unknown type";
    }
    return {};
}

ParseResult parse(std::string_view content) {
    ParseResult result;
    // serialize ends every line with a newline, so a missing last one shows a file that was cut
    // short.
    if (!content.empty() && content.back() != '\n') {
        result.error = "missing final newline";
        return result;
    }
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < content.size()) {
        // Cannot be npos, since the content is known to end in a newline; that also keeps end + 1
        // from wrapping.
        const std::size_t end = content.find('\n', start);
        const std::string_view line = content.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) {
                result.error = "bad header";
                return result;
            }
            continue;
        }
        if (std::string why = parseLine(line, result.values); !why.empty()) {
            result.error = cat("line ", lineNumber, ": ", why);
            return result;
        }
    }
    if (lineNumber == 0) result.error = "bad header";  // an empty file was cut short before its header
    return result;
}

// ---- POSIX file access ---------------------------------------------------------------------

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Sole owner of a descriptor, closed on every return path. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Close reports deferred write errors, so callers that write check it.
    bool close() {
        // Given up before closing, so the destructor does not close it again even when this close
        // reports an error.
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Repeats an open interrupted by a signal. The close-on-exec flag keeps the descriptor out of
// programs started from this process; mode counts only when the flags create a file.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Missing is separate from Failed because a file that does not exist yet is normal and loads
// without a warning.
enum class ReadOutcome { Read, Missing, Failed };

struct FileRead {
    ReadOutcome outcome;
    std::string content;
    std::string error;
};

FileRead readWholeFile(const fs::path& path) {
    FileDescriptor fd(openRetrying(path.c_str(), O_RDONLY));
    if (!fd.valid()) {
        if (errno == ENOENT) return {ReadOutcome::Missing, {}, {}};
        return {ReadOutcome::Failed, {}, cat("cannot open: ", errnoText(errno))};
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {ReadOutcome::Failed, {}, cat("cannot read: ", errnoText(errno))};
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
        // Tested after each chunk, so at most one buffer beyond the limit is ever held.
        if (content.size() > kMaxFileBytes) return {ReadOutcome::Failed, {}, "file too large"};
    }
    return {ReadOutcome::Read, std::move(content), {}};
}

// One write may take only part of the data; the loop drops what was taken and goes on with the
// rest.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A bare file name has an empty parent path, which cannot be created or opened as a folder; "."
// stands for it.
fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Makes the rename itself durable: without this a crash can bring the old file back.
bool syncFolder(const fs::path& folder) {
    FileDescriptor fd(openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY));
    return fd.valid() && ::fsync(fd.get()) == 0;
}

// Writes through a temporary file and a rename, so a reader sees the old file or the new one,
// never half of one. Returns the reason on failure.
std::string writeAtomically(const fs::path& file, std::string_view content) {
    const fs::path folder = folderOf(file);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return cat("cannot create folder: ", ec.message());

    // Placed beside the target because a rename replaces a file atomically only within one file
    // system.
    fs::path temp = file;
    temp += ".tmp";
    FileDescriptor fd(openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    if (!fd.valid()) return cat("cannot create temporary file: ", errnoText(errno));

    auto fail = [&temp](std::string why) {
        // Saved first, since unlink may overwrite errno and the message would then give the wrong
        // reason.
        const int error = errno;
        ::unlink(temp.c_str());
        return cat(why, errnoText(error));
    };
    // A temporary file left by an earlier crash keeps its old mode through O_CREAT; the token needs 0600.
    if (::fchmod(fd.get(), 0600) != 0) return fail("cannot restrict permissions: ");
    if (!writeAll(fd.get(), content)) return fail("cannot write: ");
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0) return fail("cannot sync: ");
    if (!fd.close()) return fail("cannot close: ");
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace file: ");
    // The new file is already in place here and the temporary name is gone, so there is nothing to
    // unlink; only its survival of a crash is in doubt.
    if (!syncFolder(folder)) return cat("cannot sync folder: ", errnoText(errno));
    return {};
}

// Replaces any copy kept earlier, so only the latest one remains. A failed move is logged and
// loading carries on.
void keepCorruptCopy(const fs::path& file) {
    fs::path kept = file;
    kept += ".corrupt";
    std::error_code ec;
    fs::rename(file, kept, ec);
    if (ec) Log::error(cat("cannot move unreadable preferences file ", file.string(), " aside: ", ec.message()));
}

void reportUnreadable(const fs::path& file, std::string_view why) {
    Log::warn(cat("preferences file ", file.string(), " is unreadable (", why, "); starting from defaults"));
}

}  // namespace

// An empty path makes a store that lives only in memory: nothing is loaded, and save() succeeds
// without writing.
Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
    if (!file_.empty()) load();
}

void Preferences::load() {
    values_.clear();
    FileRead read = readWholeFile(file_);
    if (read.outcome == ReadOutcome::Missing) return;
    if (read.outcome == ReadOutcome::Failed) {
        reportUnreadable(file_, read.error);
        return;
    }
    ParseResult parsed = parse(read.content);
    if (!parsed.error.empty()) {
        reportUnreadable(file_, parsed.error);
        // Moved aside because the next change would otherwise replace it with a file holding only
        // the new values.
        keepCorruptCopy(file_);
        return;
    }
    values_ = std::move(parsed.values);
}

// A key that holds a string also gives the fallback; nothing is converted between the types.
int Preferences::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // The variant comparison covers type and value: a stored "5" differs from 5 and is
        // replaced. An equal value returns early and spares a file write.
        if (it->second == Value(value)) return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    changed();
}

void Preferences::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        const std::string* current = std::get_if<std::string>(&it->second);
        // An integer under this key leaves current null, so it is overwritten by the string.
        if (current && *current == value) return;
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    changed();
}

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed();
}

void Preferences::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    changed();
}

// Writes the whole map each time, so a later successful save also stores changes that an earlier
// failed one missed.
bool Preferences::save() {
    if (file_.empty()) return true;
    const std::string why = writeAtomically(file_, serialize(values_));
    if (why.empty()) return true;
    Log::error(cat("cannot save preferences file ", file_.string(), ": ", why));
    return false;
}

// Every setter waits for the file to be synced, so avoid calling them each frame. The result is
// dropped here: after a failure the new value stays in memory and only the log tells of it.
void Preferences::changed() { save(); }

}  // namespace platform
