#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "BackendFixture.hpp"
#include "server/rest/HttpServer.hpp"

using testing_support::LoopbackClient;

namespace {

// Which thread ran each part of a deferred answer.
struct Threads {
    std::mutex mutex;
    std::thread::id handler, work, finish;
    void note(std::thread::id& part) {
        std::lock_guard lock(mutex);
        part = std::this_thread::get_id();
    }
};

TEST(BackendHttpServerTest, DeferredWorkRunsOffTheIoThreadAndItsFailuresAnswer500) {
    boost::asio::io_context io;
    Threads threads;
    server::HttpServer http(io, "127.0.0.1", 0, [&threads](const server::HttpRequest& request) -> server::HttpAnswer {
        threads.note(threads.handler);
        if (request.target == "/slow") {
            return server::HttpDeferred{[&threads] { threads.note(threads.work); },
                                        [&threads] {
                                            threads.note(threads.finish);
                                            return server::HttpResponse{200, "slow"};
                                        }};
        }
        if (request.target == "/work-fails") {
            return server::HttpDeferred{[] { throw std::runtime_error("out of memory"); },
                                        [] { return server::HttpResponse{}; }};
        }
        if (request.target == "/finish-fails") {
            return server::HttpDeferred{[] {}, []() -> server::HttpResponse { throw std::runtime_error("disk full"); }};
        }
        return server::HttpResponse{200, "fast"};
    });
    std::thread ioThread([&io] { io.run(); });

    LoopbackClient client;
    const auto get = [&](const char* target) { return client.request(http.port(), boost::beast::http::verb::get, target); };
    EXPECT_EQ(get("/slow").body, "slow");
    {
        std::lock_guard lock(threads.mutex);
        EXPECT_NE(threads.work, threads.handler);
        EXPECT_EQ(threads.finish, threads.handler);
    }
    for (const char* target : {"/work-fails", "/finish-fails"}) {
        const auto reply = get(target);
        EXPECT_EQ(reply.status, 500) << target;
        EXPECT_EQ(reply.field("message"), "Server error") << target;
        EXPECT_EQ(get("/fast").body, "fast") << target;
    }
    EXPECT_EQ(client.connections(), 1) << "every answer above kept the connection alive";

    io.stop();
    ioThread.join();
}

}  // namespace
