#pragma once
// What players write through the contact form, kept for the operator (`messages list`).
// Bounded: short texts, a few an hour per player.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/Store.hpp"

namespace server {

class ContactMessages {
public:
    static constexpr std::size_t kMaxNameBytes = 100;
    static constexpr std::size_t kMaxQueryBytes = 2000;
    static constexpr int kMostPerHour = 5;

    struct Message {
        std::int64_t id = 0;
        std::string username, name, query;
        std::int64_t created = 0;
    };
    enum class Outcome { Stored, TooLong, TooMany };

    explicit ContactMessages(Store& store) : store_(store) {}
    Outcome add(std::int64_t user, std::string_view name, std::string_view query);
    std::vector<Message> list();

private:
    Store& store_;
};

}  // namespace server
