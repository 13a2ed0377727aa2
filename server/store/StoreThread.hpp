#pragma once
// The one thread that uses the store while the server runs. Jobs queue to it; it runs every
// job waiting inside one transaction, each in a savepoint of its own, commits once, and only
// then tells each job how it went: whatever a job answers is durable before anyone hears it,
// and one sync serves every job of the batch. No other thread ever waits for a sync.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "server/store/Database.hpp"

namespace server {

struct StoreJob {
    std::function<void()> run;                // inside the batch's transaction
    std::function<void(bool durable)> after;  // after the commit; false: run threw or the commit failed
};

class StoreThread {
public:
    static constexpr std::size_t kMaxBatch = 256;

    explicit StoreThread(Database& db);
    // Runs the jobs already queued, then stops.
    ~StoreThread();
    StoreThread(const StoreThread&) = delete;
    StoreThread& operator=(const StoreThread&) = delete;

    // From any thread.
    void post(StoreJob job);

private:
    void loop();
    void runBatch(std::deque<StoreJob>& batch);

    Database& db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<StoreJob> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
