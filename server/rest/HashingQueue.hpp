#pragma once
// Password hashing off the store's thread, bounded: a few workers (Argon2id takes 64 MiB a
// hash), a queue of fixed length, and a cap on the hashes one client address may have
// waiting or running. A place is reserved before the work is handed over, so a request that
// would not fit is refused at once instead of waiting behind everyone else's. The identity
// documents' file writing runs on a queue of this kind of its own.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/rest/AddressQuota.hpp"

namespace boost::asio {
class thread_pool;
}  // namespace boost::asio

namespace server {

struct HashingLimits {
    std::size_t workers = 2;
    std::size_t queued = 64;     // waiting beyond the ones running
    std::size_t perAddress = 4;  // waiting or running, of one client address
};

class HashingQueue {
public:
    using Place = AddressQuota::Slot;

    explicit HashingQueue(HashingLimits limits);
    ~HashingQueue() { stop(); }
    // Work not yet begun is dropped, work in hand is waited for; what is run later is dropped.
    void stop();
    HashingQueue(const HashingQueue&) = delete;
    HashingQueue& operator=(const HashingQueue&) = delete;

    // Nothing when the queue is full or the address has its share already. Any thread.
    std::optional<Place> reserve(const std::string& address);
    // Runs work on a worker, frees the place, then calls done with the error text if work threw.
    void run(Place place, std::function<void()> work, std::function<void(std::optional<std::string> failure)> done);

private:
    std::shared_ptr<AddressQuota> places_;
    std::unique_ptr<boost::asio::thread_pool> workers_;
};

}  // namespace server
