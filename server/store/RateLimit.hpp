#pragma once
// How often one key (a client address, an account) did one kind of thing within a sliding
// window, kept in the store: every process on the data folder counts alike, and a restart
// forgets nothing. A place is taken before the work it counts, so requests sent side by side
// cannot outrun the limit; a place may be given back when the work did not happen after all.
#include <cstdint>
#include <optional>
#include <string_view>

namespace server {

class Store;

class RateLimit {
public:
    struct Rule {
        std::string_view kind;  // what is counted; each kind has its own counts
        int most = 0;           // places a key may hold within the window
        std::int64_t windowSeconds = 0;
    };

    RateLimit(Store& store, Rule rule) : store_(store), rule_(rule) {}

    // The place taken for the key, or nothing when it holds every place of its window.
    std::optional<std::int64_t> take(std::string_view key);
    // Whether the key holds every place of its window now (takes none).
    bool full(std::string_view key);
    void giveBack(std::int64_t place);

private:
    void forgetExpired();

    Store& store_;
    Rule rule_;
};

}  // namespace server
