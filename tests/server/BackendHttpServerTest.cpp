/*
 * Runs the HTTP server alone, with a small handler in place of the backend, and checks that
 * answers reach the client when they come late from another thread or when the handler throws.
 */
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <stdexcept>
#include <string>
#include <thread>

#include "BackendFixture.hpp"
#include "server/rest/HttpServer.hpp"

using testing_support::LoopbackClient;

namespace {

TEST(BackendHttpServerTest, AnswersComeFromAnyThreadAndAHandlerThatThrowsAnswers500) {
    boost::asio::io_context io;
    server::HttpServer http(io, "127.0.0.1", 0, [](server::HttpRequest request, server::HttpServer::Responder respond) {
        if (request.target == "/elsewhere") {
            // The responder is moved into the thread, since the handler returns before the answer
            // is given.
            std::thread([respond = std::move(respond)] { respond({200, "from another thread"}); }).detach();
            return;
        }
        if (request.target == "/throws") throw std::runtime_error("out of memory");
        respond({200, "fast"});
    });
    std::thread ioThread([&io] { io.run(); });

    LoopbackClient client;
    const auto get = [&](const char* target) {
        return client.request(http.port(), boost::beast::http::verb::get, target);
    };
    EXPECT_EQ(get("/elsewhere").body, "from another thread");
    const auto failed = get("/throws");
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.field("message"), "Server error");
    EXPECT_EQ(get("/fast").body, "fast");
    EXPECT_EQ(client.connections(), 1) << "every answer above kept the connection alive";

    // Stopping makes run return, and the join keeps the thread from using the server after it is
    // destroyed.
    io.stop();
    ioThread.join();
}

}  // namespace
