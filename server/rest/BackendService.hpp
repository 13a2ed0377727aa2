#pragma once
// The REST backend running on threads of its own: the HTTP listener on an I/O thread, every
// use of the store on the store's thread (requests batched into shared commits) and password
// hashing on a bounded queue of workers, started together and stopped together. The game
// starts one inside itself; the server program and tests start one on a loopback port.
#include <cstdint>
#include <memory>
#include <string>

#include "server/rest/HashingQueue.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/Store.hpp"

namespace server {

struct ServiceLimits {
    ConnectionLimits connections;
    HashingLimits hashing;
};

class BackendService {
public:
    // Port 0 takes a free one; port() tells which.
    BackendService(StoreOptions options, const std::string& address, std::uint16_t port, ServiceLimits limits = {});
    ~BackendService();
    BackendService(const BackendService&) = delete;
    BackendService& operator=(const BackendService&) = delete;

    std::uint16_t port() const;

private:
    struct Running;
    std::unique_ptr<Running> running_;
};

}  // namespace server
