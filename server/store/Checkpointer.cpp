/*
 * Runs checkpoints on a background thread: logGrew raises a flag under the mutex, and loop sleeps
 * until it sees that flag or the destructor's.
 */
#include "server/store/Checkpointer.hpp"

#include <spdlog/spdlog.h>

#include <exception>

#include "server/store/Database.hpp"

namespace server {

Checkpointer::Checkpointer(const std::filesystem::path& file)
    : db_(std::make_unique<Database>(file)), thread_([this] { loop(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // Joining here keeps db_ alive until the loop is done with it.
    thread_.join();
}

void Checkpointer::logGrew(int pages) {
    if (pages < kNudgePages) return;
    {
        std::lock_guard lock(mutex_);
        due_ = true;
    }
    wake_.notify_one();
}

void Checkpointer::loop() {
    try {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || due_; });
                if (stopping_) return;
                // Cleared before the checkpoint, so growth reported while it runs causes another
                // round.
                due_ = false;
            }
            db_->checkpoint();
        }
    } catch (const std::exception& error) {
        spdlog::error("store: checkpoints stopped: {}", error.what());
    }
}

}  // namespace server
