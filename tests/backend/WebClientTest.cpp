/*
 * Exercises the web client over real loopback sockets, from sending a request to resuming the
 * sequence that waits for it. Typically a test starts a canned server, lets the host component run
 * awaitAnswer, and steps frames until the answer has been copied into an Outcome. What went over
 * the wire is then read from the server, and the log is searched for secrets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include <unistd.h>

#include "LogCapture.hpp"
#include "LoopbackHttpServer.hpp"
#include "platform/Device.hpp"
#include "platform/SceneObject.hpp"
#include "platform/web/WebClient.hpp"

namespace {

using backend::testing::LogCapture;
using backend::testing::LoopbackHttpServer;
using platform::WebClient;
using platform::WebForm;
using platform::WebRequest;

// Has no behaviour of its own; the tests need a component on which to start their sequences.
struct Host : platform::Component {};

// What a screen's sequence saw when it resumed.
struct Outcome {
    // Kept apart from the status, because a refused connection ends with status 0, just like an
    // Outcome that was never filled.
    bool resumed = false;
    long status = 0;
    std::string body;
    std::string error;
};

// The coroutine keeps references to client and outcome, so both must outlive it, while the request
// is shared by value.
platform::Task awaitAnswer(WebClient& client, std::shared_ptr<WebRequest> request, Outcome& outcome) {
    client.send(request);
    co_await platform::until([&] { return request->done(); });
    // Assigned in one go after done(), so resumed never turns true before the other fields are
    // filled.
    outcome = {true, request->status(), request->body(), request->error()};
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        device.build([&] { host = &device.createRoot("Host").addComponent<Host>(); });
        // Frames step in virtual time, far faster than a socket answers: let each poll wait a little.
        client.setFrameWait(std::chrono::milliseconds(20));
    }
    // Steps frames until the sequence resumes; the virtual bound only keeps a broken test from hanging.
    bool run(const Outcome& outcome) {
        return device.runUntil([&] { return outcome.resumed; }, 60.0);
    }

    LogCapture log;
    platform::Device device;
    // Must be declared after device, from which it is initialized.
    WebClient& client = WebClient::of(device);
    Host* host = nullptr;
};

TEST_F(WebClientTest, GetCarriesTheBearerTokenAndTheAnswerReachesTheAwaitingSequence) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, R"({"result_push":[{"status":"True"}]})"));
    auto request = WebRequest::get(server.url("/public/api/client_details/my_referral_code=AB12"));
    request->setBearerToken("secret-token-42");
    Outcome outcome;
    host->startSequence(awaitAnswer(client, request, outcome));

    ASSERT_TRUE(run(outcome));
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.body, R"({"result_push":[{"status":"True"}]})");
    EXPECT_EQ(outcome.error, "");
    // received() waits for the server's thread, so it is asked only after the assertion above has
    // shown that the answer came.
    const auto& got = server.received();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.target, "/public/api/client_details/my_referral_code=AB12");
    EXPECT_EQ(got.headers.at("authorization"), "Bearer secret-token-42");
    EXPECT_EQ(got.body, "");
    EXPECT_FALSE(log.mentions("secret-token-42"));
    EXPECT_EQ(client.pending(), 0u);
}

TEST_F(WebClientTest, FormPostSendsItsEncodedFieldsAndNeverLogsThem) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, "message:Login Successfull"));
    auto request = WebRequest::post(server.url("/public/api/login"),
                                    WebForm().add("username", "ann").add("password", "p&ss w0rd"));
    Outcome outcome;
    host->startSequence(awaitAnswer(client, request, outcome));

    ASSERT_TRUE(run(outcome));
    EXPECT_EQ(outcome.body, "message:Login Successfull");
    const auto& got = server.received();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, "/public/api/login");
    EXPECT_EQ(got.headers.at("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(got.headers.count("authorization"), 0u);
    // The ampersand becomes %26, as a bare one would split the password into two fields, and the
    // space becomes %20 rather than a plus sign.
    EXPECT_EQ(got.body, "username=ann&password=p%26ss%20w0rd");
    // The log is searched for both the encoded and the raw spelling, since either would give the
    // password away.
    EXPECT_FALSE(log.mentions("p%26ss"));
    EXPECT_FALSE(log.mentions("p&ss"));
    EXPECT_FALSE(log.mentions("Login Successfull"));  // answers are the screens' to log
}

TEST_F(WebClientTest, TransportFailuresReportAnErrorText) {
    struct Case {
        const char* name;
        std::shared_ptr<WebRequest> request;
        std::unique_ptr<LoopbackHttpServer> server;
    };
    auto refusedUrl = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/public/api/login";
    auto failing = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::answer(500, "oops"));
    auto notPicture = std::make_unique<LoopbackHttpServer>(LoopbackHttpServer::answer(200, "<html>"));
    Case cases[3];
    cases[0] = {"refused", WebRequest::post(refusedUrl, WebForm().add("username", "ann")), nullptr};
    // Braced initializers are evaluated from left to right, so url() is called before the move
    // empties failing. The next case relies on the same order.
    cases[1] = {"http error", WebRequest::get(failing->url("/public/api/betting")), std::move(failing)};
    cases[2] = {"not a picture", WebRequest::picture(notPicture->url("/pic.png")), std::move(notPicture)};
    for (auto& c : cases) {
        Outcome outcome;
        host->startSequence(awaitAnswer(client, c.request, outcome));
        ASSERT_TRUE(run(outcome)) << c.name;
        EXPECT_FALSE(outcome.error.empty()) << c.name;
        EXPECT_TRUE(c.request->failed()) << c.name;
    }
    // No HTTP answer ever came, so there is no status to report.
    EXPECT_EQ(cases[0].request->status(), 0);
    EXPECT_EQ(cases[1].request->status(), 500);
    EXPECT_EQ(cases[1].request->error(), "HTTP 500");
    EXPECT_EQ(cases[1].request->body(), "oops");  // kept for the few screens that read it anyway
}

TEST_F(WebClientTest, PicturesArriveAsBytes) {
    // The length is given because the text contains zero bytes: 8 bytes of signature, 4 of chunk
    // length and 4 of chunk name make 16. Without it the string would end after the first 8.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, png));
    auto request = WebRequest::picture(server.url("/avatars/3.png"));
    Outcome outcome;
    host->startSequence(awaitAnswer(client, request, outcome));
    ASSERT_TRUE(run(outcome));
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.body, png);
    EXPECT_EQ(server.received().method, "GET");
}

TEST_F(WebClientTest, UrlsThatAreNotHttpEndAtOnceAndPendingRequestsEndWithTheClient) {
    auto file = client.send(WebRequest::get("file:///etc/passwd"));
    // No frame has been stepped, so the request must have failed inside send() itself.
    EXPECT_TRUE(file->failed());
    EXPECT_TRUE(client.send(WebRequest::get(""))->failed());

    // A server that never answers: the request stays pending until the client goes.
    std::uint16_t port = 0;
    const int silent = LoopbackHttpServer::silentListener(port);
    auto pending = WebRequest::get("http://127.0.0.1:" + std::to_string(port) + "/never");
    {
        // The request is shared and outlives this block, while the device and its client end with
        // it; that is what cancels the request.
        platform::Device other;
        auto& otherClient = WebClient::of(other);
        otherClient.send(pending);
        other.step();
        EXPECT_EQ(otherClient.pending(), 1u);
    }
    EXPECT_TRUE(pending->failed());
    EXPECT_EQ(pending->error(), "cancelled");
    ::close(silent);
}

}  // namespace
