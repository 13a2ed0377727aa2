#pragma once
// One server serves a data folder at a time. A server's start ends every match its store
// holds unfinished, as left by rooms that are gone; a second server on the same folder would
// end the first one's running matches. The lock is an advisory lock on a file in the folder,
// which the kernel lets go when the process ends, even by a kill. The operator's commands
// take no such lock: they may run beside a server.
#include <filesystem>

namespace server {

class ServingLock {
public:
    // Throws when another process serves the folder.
    explicit ServingLock(const std::filesystem::path& dataDir);
    ~ServingLock();
    ServingLock(const ServingLock&) = delete;
    ServingLock& operator=(const ServingLock&) = delete;

    static constexpr const char* kFileName = "serving.lock";

private:
    int fd_ = -1;
};

}  // namespace server
