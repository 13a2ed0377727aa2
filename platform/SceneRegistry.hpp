#pragma once
// The scenes a device can load, by name and by build index.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Device;

class SceneRegistry {
public:
    using Builder = std::function<void(Device&)>;

    void add(std::string name, int buildIndex, Builder builder);
    const Builder* builder(std::string_view name) const;
    std::optional<std::string> nameOf(int buildIndex) const;
    bool has(std::string_view name) const { return builder(name) != nullptr; }

private:
    struct Entry {
        std::string name;
        int buildIndex;
        Builder builder;
    };
    std::vector<Entry> entries_;
};

}  // namespace platform
