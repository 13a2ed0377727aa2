#pragma once
// pebblecourt-server as a child process on loopback: started on a free port (or a given
// one) from a data folder, its log in a file, and its operator commands run on that folder.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace apps {

class ServerProcess {
public:
    struct CommandResult {
        int exitStatus = -1;  // -1: it could not be run or did not exit by itself
        std::string output;   // what it wrote, both streams
    };

    ServerProcess(std::filesystem::path program, std::filesystem::path dataDir, std::filesystem::path log);
    // Stops a running server (SIGTERM, then waits).
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Port 0 picks a free one, read back from the log (at most 10 s); `extra` are further options.
    bool start(std::uint16_t port = 0, const std::vector<std::string>& extra = {});
    void kill(int signal);
    bool running() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& log() const { return log_; }

    // One operator command on a data folder, such as {"credit", NAME, "10", "welcome"}.
    static CommandResult command(const std::filesystem::path& program, const std::filesystem::path& dataDir,
                                 const std::vector<std::string>& arguments);
    // The pebblecourt-server built beside the running program, when there is one.
    static std::optional<std::filesystem::path> besideThisProgram();

private:
    std::optional<std::uint16_t> servedPort(std::uintmax_t from) const;

    std::filesystem::path program_, dataDir_, log_;
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace apps
