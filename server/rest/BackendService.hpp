#pragma once
// The REST backend running on its own thread: the store, the request handling and the
// HTTP listener, started together and stopped together. The game starts one inside
// itself; tests start one on a free loopback port.
#include <cstdint>
#include <memory>
#include <string>

#include "server/store/Store.hpp"

namespace server {

class BackendService {
public:
    // Port 0 takes a free one; port() tells which.
    BackendService(StoreOptions options, const std::string& address, std::uint16_t port);
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    std::uint16_t port() const;

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace server
