#pragma once
// Copies the write-ahead log back into the database file on a thread and connection of its
// own. Left to SQLite, the commit that fills the log does this copy and its syncs itself,
// and every request of that batch waits tens of milliseconds for it. A passive checkpoint
// never blocks the store's thread; it is nudged by commits that grow the log.
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace server {

class Database;

class Checkpointer {
public:
    static constexpr int kNudgePages = 500;

    explicit Checkpointer(const std::filesystem::path& file);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // From any thread: the log holds this many pages now.
    void logGrew(int pages);

private:
    void loop();

    // Opened before the thread starts: a server that cannot open it fails at start instead of
    // running on without checkpoints, and the thread needs no descriptor of its own later.
    std::unique_ptr<Database> db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool due_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
