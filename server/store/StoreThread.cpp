#include "server/store/StoreThread.hpp"

#include <spdlog/spdlog.h>

#include <exception>
#include <vector>

namespace server {

StoreThread::StoreThread(Database& db) : db_(db), thread_([this] { loop(); }) {}

StoreThread::~StoreThread() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void StoreThread::post(StoreJob job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void StoreThread::loop() {
    std::deque<StoreJob> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to do
            const auto take = std::min(queue_.size(), kMaxBatch);
            std::move(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take), std::back_inserter(batch));
            queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(take));
        }
        runBatch(batch);
        batch.clear();
    }
}

void StoreThread::runBatch(std::deque<StoreJob>& batch) {
    std::vector<bool> ran(batch.size(), false);
    bool committed = false;
    try {
        db_.transaction([&] {
            for (std::size_t i = 0; i < batch.size(); ++i) {
                // Some failures (a full disk, an I/O error) make SQLite roll the whole
                // transaction back: the jobs left are not run outside it, and none is durable.
                if (!db_.inTransaction()) break;
                try {
                    // A savepoint of its own: a job that fails takes back only its own writes.
                    db_.transaction(batch[i].run);
                    ran[i] = true;
                } catch (const std::exception& error) {
                    spdlog::error("store: a request failed: {}", error.what());
                }
            }
        });
        committed = true;
    } catch (const std::exception& error) {
        spdlog::error("store: a batch of {} could not be committed: {}", batch.size(), error.what());
    }
    for (std::size_t i = 0; i < batch.size(); ++i) {
        try {
            batch[i].after(committed && ran[i]);
        } catch (const std::exception& error) {
            spdlog::error("store: answering a request failed: {}", error.what());
        }
    }
}

}  // namespace server
