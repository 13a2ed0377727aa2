#pragma once
// Durable key/value preferences of one device: integer and string keys.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Preferences {
public:
    // An empty path keeps the preferences in memory only (simulator, tests).
    explicit Preferences(std::filesystem::path file = {});

    int getInt(std::string_view key, int fallback = 0) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the file now (each change already does; kept for callers that batch).
    bool save();
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int, std::string>;
    void load();
    void changed();

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform
