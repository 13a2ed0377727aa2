/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and holds it by keeping the
 * descriptor open until destruction.
 */
#include "server/store/ServingLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace server {

ServingLock::ServingLock(const std::filesystem::path& dataDir) {
    const auto file = dataDir / kFileName;
    // O_CLOEXEC keeps an exec'd child from inheriting the descriptor and holding the lock on.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd_ < 0) throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
    // Saved first, since close may change errno.
    const int error = errno;
    ::close(fd_);
    if (error == EWOULDBLOCK)
        throw std::runtime_error("another server serves " + dataDir.string() + "; one folder has one server");
    throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
}

ServingLock::~ServingLock() { ::close(fd_); }

}  // namespace server
