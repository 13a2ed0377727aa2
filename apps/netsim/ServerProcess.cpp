/*
 * Runs a server program as a child with fork and execv, either as a long-lived service or for one
 * operator command. A start appends the child's output to the log file and polls that file until
 * the line naming the served port appears; the port stays 0 until then. A command instead returns
 * its output through a pipe and needs no object. The child's pid is the state that start, kill and
 * the destructor share: it is above 0 only while there is a child to reap.
 */
#include "apps/netsim/ServerProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace apps {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServingMark = "serving http://127.0.0.1:";

// The pointers borrow from `program` and `arguments`, which must outlive the execv call. The
// closing null is how execv finds the end.
std::vector<char*> argv(const fs::path& program, const std::vector<std::string>& arguments) {
    std::vector<char*> out;
    out.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A child ended by a signal gives -1, as does a failed wait; an interrupted wait is repeated.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ServerProcess::ServerProcess(fs::path program, fs::path dataDir, fs::path log)
    : program_(std::move(program)), dataDir_(std::move(dataDir)), log_(std::move(log)) {}

ServerProcess::~ServerProcess() { kill(SIGTERM); }

bool ServerProcess::start(std::uint16_t port, const std::vector<std::string>& extra) {
    // The log is opened for appending, so an earlier run's port line may still be in it; the
    // search begins after the present size.
    const auto logged = fs::exists(log_) ? fs::file_size(log_) : 0;
    std::vector<std::string> arguments{"--data-dir", dataDir_.string(), "--bind",
                                       "127.0.0.1",  "--http-port",     std::to_string(port)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto args = argv(program_, arguments);
    std::fflush(nullptr);  // else the child writes out what is buffered here a second time
    pid_ = ::fork();
    if (pid_ == 0) {
        // A simulator that is killed takes its server with it.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execv(program_.c_str(), args.data());
        std::perror("exec pebblecourt-server");
        ::_exit(127);
    }
    if (pid_ < 0) return false;
    for (int i = 0; i < 200; ++i) {  // 10 s
        if (const auto served = servedPort(logged)) {
            port_ = *served;
            return true;
        }
        int status = 0;
        // This wait has already reaped the child, so the pid is dropped here: a later kill() must
        // not signal a number the system may have given to another process.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(SIGKILL);
    return false;
}

void ServerProcess::kill(int signal) {
    // Besides making a second call harmless, this keeps -1 away from ::kill, where it would
    // address every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    waitFor(pid_);
    pid_ = -1;
}

// The port of the "serving http://127.0.0.1:PORT" line written after `from`.
std::optional<std::uint16_t> ServerProcess::servedPort(std::uintmax_t from) const {
    std::ifstream in(log_);
    in.seekg(static_cast<std::streamoff>(from));
    std::string line;
    const std::string mark = kServingMark;
    while (std::getline(in, line)) {
        const auto at = line.find(mark);
        if (at != std::string::npos) return static_cast<std::uint16_t>(std::atoi(line.c_str() + at + mark.size()));
    }
    return std::nullopt;
}

ServerProcess::CommandResult ServerProcess::command(const fs::path& program, const fs::path& dataDir,
                                                    const std::vector<std::string>& arguments) {
    // --data-dir belongs to the top-level options, so it goes before the subcommand's name.
    std::vector<std::string> all{"--data-dir", dataDir.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto args = argv(program, all);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe[1], 1);
        ::dup2(pipe[1], 2);
        ::execv(program.c_str(), args.data());
        std::perror("exec pebblecourt-server");
        ::_exit(127);
    }
    ::close(pipe[1]);
    CommandResult result;
    if (pid < 0) {
        ::close(pipe[0]);
        return result;
    }
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // its write and never exit.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    result.exitStatus = waitFor(pid);
    return result;
}

std::optional<fs::path> ServerProcess::besideThisProgram() {
    std::error_code error;
    const auto self = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto server = self.parent_path() / "pebblecourt-server";
    if (fs::exists(server, error)) return server;
    return std::nullopt;
}

}  // namespace apps
