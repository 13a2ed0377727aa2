/*
 * Runs the real HTTP service inside the test process and gives tests two ways to reach it: over
 * loopback sockets like a client, and through a second store opened on the same data folder. The
 * ordinary helpers share one kept-alive client, the special ones open connections of their own,
 * and every answer ends up as a Reply holding the raw body and the parsed JSON. The service reads
 * its time from the fixture's atomic and hands its mail to the fixture's recorder, so a test can
 * move time or look up a code while the server runs. The service has to end before its folder is
 * deleted, and before the fixture whose clock and mail sender it points to.
 */
#pragma once
// The real backend on a free loopback port with a fresh database in a temporary folder,
// a clock the test moves, and a mail sender that keeps the codes it was given.
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/money/MinorUnits.hpp"
#include "server/rest/BackendApi.hpp"
#include "server/rest/BackendService.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/MailSender.hpp"
#include "server/store/SafeLogFormatter.hpp"
#include "server/store/Store.hpp"

namespace testing_support {

// The server's threads call the send methods while the test thread reads, so every access to the
// two containers takes the mutex.
class RecordingMailSender : public server::MailSender {
public:
    void sendResetCode(const std::string& email, const std::string& code) override {
        std::lock_guard lock(mutex_);
        // A second code for the same address replaces the first, so lastCode answers the newest
        // one. Notices, in contrast, pile up in the order they came.
        codes_[email] = code;
    }
    void sendSignupNotice(const std::string& email, const std::string& username) override {
        std::lock_guard lock(mutex_);
        notices_.push_back({email, username});
    }
    std::optional<std::string> lastCode(const std::string& email) {
        std::lock_guard lock(mutex_);
        const auto it = codes_.find(email);
        if (it == codes_.end()) return std::nullopt;
        return it->second;
    }
    struct Notice {
        std::string email, username;
        // Lets a test compare a whole list of notices with the expected one in a single EXPECT_EQ.
        bool operator==(const Notice&) const = default;
    };
    std::vector<Notice> notices() {
        std::lock_guard lock(mutex_);
        // The copy is made before the lock is released, so a notice arriving later cannot change
        // the list the caller holds.
        return notices_;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> codes_;
    std::vector<Notice> notices_;
};

// A status of 0 means that no HTTP answer arrived at all, which is what LoopbackClient gives back
// when both of its tries fail.
struct Reply {
    int status = 0;
    std::string body;
    nlohmann::json json;  // null when the body is not JSON
    // Element 0 of result_push, or null.
    const nlohmann::json& r0() const {
        // r0 returns a reference, so the null it falls back on has to outlive the call; hence a
        // static and not a local.
        static const nlohmann::json kNull;
        const auto it = json.find("result_push");
        return it != json.end() && it->is_array() && !it->empty() ? (*it)[0] : kNull;
    }
    // For {"result_push":[{"status":"True"}]} field("status") is "True". A missing key, row or
    // array gives "<absent>", which a test can tell from an empty string, while a value that is
    // not a JSON string makes get throw.
    std::string field(const char* key) const {
        const auto& row = r0();
        return row.is_object() && row.contains(key) ? row[key].get<std::string>() : std::string("<absent>");
    }
};

// The game's flat-text reading: braces, brackets and quotes removed, then the text after
// "key:" up to the next comma.
inline std::string flatValue(std::string text, const std::string& key) {
    // {"a":"1","b":"2"} becomes a:1,b:2, so a value that itself holds a comma is cut short at it.
    std::erase_if(text, [](char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == '"'; });
    const auto at = text.find(key + ":");
    if (at == std::string::npos) return "<absent>";
    const auto start = at + key.size() + 1;
    // For the last key there is no comma: find gives npos, the count becomes huge, and substr
    // stops at the end of the text. In a:1,b:2 the key b starts at 6 and yields "2".
    return text.substr(start, text.find(',', start) - start);
}

inline Reply replyOf(const boost::beast::http::response<boost::beast::http::string_body>& res) {
    Reply reply{static_cast<int>(res.result_int()), res.body(), {}};
    // The last argument turns exceptions off, so a body that is not JSON gives a value for which
    // is_object and is_array are both false, and the test can still print the raw body.
    reply.json = nlohmann::json::parse(reply.body, nullptr, false);
    return reply;
}

// An empty token leaves the Authorization header out altogether, and the body and content type are
// used for POST alone.
inline boost::beast::http::request<boost::beast::http::string_body> requestOf(boost::beast::http::verb verb,
                                                                              const std::string& target,
                                                                              const std::string& body,
                                                                              const std::string& token,
                                                                              const std::string& contentType) {
    namespace http = boost::beast::http;
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (verb == http::verb::post) {
        req.set(http::field::content_type, contentType);
        req.body() = body;
    }
    req.keep_alive(true);
    // Derives Content-Length from the body, so it has to come after the body is set.
    req.prepare_payload();
    return req;
}

// One kept-alive connection to a server on 127.0.0.1, used synchronously.
class LoopbackClient {
public:
    // The port matters only when a connection is opened; while the socket is open the request goes
    // to whichever server it was connected to. After a service restart the first try therefore
    // fails on the old connection, and the second connects to the new port.
    Reply request(std::uint16_t port, boost::beast::http::verb verb, const std::string& target,
                  const std::string& body = "", const std::string& token = "",
                  const std::string& contentType = "application/x-www-form-urlencoded") {
        namespace http = boost::beast::http;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (!socket_.is_open()) {
                    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
                    ++connections_;
                }
                http::write(socket_, requestOf(verb, target, body, token, contentType));
                http::response<http::string_body> res;
                http::read(socket_, buffer_, res);
                // The server announced that it will close, so closing here makes the next request
                // open a fresh connection instead of losing its first try.
                if (!res.keep_alive()) socket_.close();
                return replyOf(res);
            } catch (const boost::system::system_error&) {
                socket_.close();  // the server closed a kept-alive connection: one new try
            }
        }
        // ADD_FAILURE marks the test as failed but does not leave it, so the caller still gets a
        // Reply, with status 0.
        ADD_FAILURE() << "no answer for " << target;
        return {};
    }

    int connections() const { return connections_; }

private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_{io_};
    // Kept beside the socket because a read may take in more bytes than one response needs, and
    // those belong to the next one.
    boost::beast::flat_buffer buffer_;
    // Counts connections opened, not requests: two requests over one kept-alive connection leave
    // it at 1, so a test can tell whether the connection was reused.
    int connections_ = 0;
};

// The server's log lines written while it lives, at every level, in the server's own format.
class ServerLogCapture {
public:
    // The level is saved in the initializer list, before the body lowers it to debug, so the
    // destructor can put the old one back.
    ServerLogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(lines_)), level_(spdlog::get_level()) {
        spdlog::default_logger()->sinks().push_back(sink_);
        server::SafeLogFormatter::install();
        spdlog::set_level(spdlog::level::debug);
    }
    // The default logger outlives this object and the sink writes into lines_, so the sink must be
    // taken out before the stream is destroyed.
    ~ServerLogCapture() {
        auto& sinks = spdlog::default_logger()->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        spdlog::set_level(level_);
    }
    ServerLogCapture(const ServerLogCapture&) = delete;
    ServerLogCapture& operator=(const ServerLogCapture&) = delete;

    // Answers everything captured since construction, not just what is new since the last call.
    // The flush comes first so that nothing is still held back in the sink.
    std::vector<std::string> lines() {
        spdlog::default_logger()->flush();
        std::vector<std::string> out;
        std::istringstream in(lines_.str());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    // Declared before sink_, which keeps a reference to this stream from its construction on.
    std::ostringstream lines_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

// GoogleTest builds a new fixture object for each test, so every test starts with its own server,
// folder, clock and mail recorder.
class BackendFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kStartTime = 1'800'000'000;

    BackendFixture() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the tests within one program.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pebble-backend-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        // Process ids are reused, so a run that was cut short may have left a folder of the same
        // name behind.
        std::filesystem::remove_all(dataDir_);
        // Port 0 lets the system choose a free port, so the real number has to be asked of the
        // service.
        service_.emplace(operatorOptions(), "127.0.0.1", 0);
    }

    // The service again on the same data, with other limits (and the room service, when asked).
    void restartWith(server::ServiceLimits limits, server::RealtimeOptions realtime = {}) {
        // The folder, the clock and the recorded mail stay as they were, but the port may change,
        // since 0 asks for a free one again.
        service_.reset();
        service_.emplace(operatorOptions(), "127.0.0.1", 0, limits, realtime);
    }
    // The service ends, as at a kill as far as its rooms go: they record nothing of the matches
    // they cut short.
    void stopService() { service_.reset(); }
    // Valid only while the service runs: after stopService the optional is empty, and neither this
    // nor the two accessors below may be called.
    server::BackendService& service() { return *service_; }
    std::uint16_t port() const { return service_->port(); }
    std::size_t openConnections() const { return service_->openConnections(); }

    ~BackendFixture() override {
        service_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // The store as the operator's commands see it: a second connection to the same file.
    server::StoreOptions operatorOptions() {
        server::StoreOptions options;
        options.dataDir = dataDir_;
        options.strength = server::Secrets::Strength::Minimal;
        // The lambda captures the fixture and the mail pointer leads into it, so nothing built
        // from these options may outlive the fixture. The server's threads call the clock while a
        // test changes it, which is why now is atomic.
        options.clock = [this] { return now.load(); };
        options.mail = &mail;
        return options;
    }

    // Gives the player coins the way an operator does.
    void credit(const std::string& username, const std::string& amount) {
        server::Store store(operatorOptions());
        const auto user = server::Accounts(store).byUsername(username);
        // A failed ASSERT leaves only this helper, and the calling test goes on. The amount is
        // decimal text that must parse, since the result is dereferenced unchecked: "5" credits
        // 500 units.
        ASSERT_TRUE(user.has_value());
        ASSERT_EQ(
            server::Ledger(store).operatorCredit(user->id, *platform::MinorUnits::parse(amount), "welcome").outcome,
            server::Ledger::Outcome::Done);
    }
    // How many balances differ from their ledger, as the operator's check counts them.
    std::size_t differences() {
        server::Store store(operatorOptions());
        return server::Ledger(store).check().size();
    }

    Reply request(boost::beast::http::verb verb, const std::string& target, const std::string& body,
                  const std::string& token, const std::string& contentType) {
        return client_.request(service_->port(), verb, target, body, token, contentType);
    }

    Reply post(const std::string& path, const std::string& form, const std::string& token = "") {
        return request(boost::beast::http::verb::post, path, form, token, "application/x-www-form-urlencoded");
    }
    Reply get(const std::string& path, const std::string& token = "") {
        return request(boost::beast::http::verb::get, path, "", token, "");
    }

    // Every form sent at once, each on its own connection, before any answer is read.
    std::vector<Reply> postSideBySide(const std::string& path, const std::vector<std::string>& forms) {
        namespace http = boost::beast::http;
        boost::asio::io_context io;
        std::vector<boost::asio::ip::tcp::socket> sockets;
        for (const auto& form : forms) {
            sockets.emplace_back(io).connect({boost::asio::ip::make_address("127.0.0.1"), service_->port()});
            // The write returns once the bytes are handed to the system, without waiting for an
            // answer, so the server can have all the requests in hand together.
            http::write(sockets.back(),
                        requestOf(http::verb::post, path, form, "", "application/x-www-form-urlencoded"));
        }
        std::vector<Reply> replies;
        // Answers are read in the order of the forms, so replies[i] belongs to forms[i] whichever
        // the server finished first. There is no second try here: a broken connection throws and
        // fails the test.
        for (auto& socket : sockets) {
            boost::beast::flat_buffer buffer;
            http::response<http::string_body> res;
            http::read(socket, buffer, res);
            replies.push_back(replyOf(res));
        }
        return replies;
    }

    // One form POST from another loopback address (any of 127.0.0.0/8), on a connection of its own.
    Reply postFrom(const std::string& source, const std::string& path, const std::string& form,
                   const std::string& token = "") {
        namespace http = boost::beast::http;
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.open(boost::asio::ip::tcp::v4());
        // Binding before connecting fixes the address the server sees as the peer; port 0 leaves
        // the source port to the system.
        socket.bind({boost::asio::ip::make_address(source), 0});
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), service_->port()});
        http::write(socket, requestOf(http::verb::post, path, form, token, "application/x-www-form-urlencoded"));
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        return replyOf(res);
    }

    // One GET with the Authorization header exactly as given, on a connection of its own.
    Reply getWithAuthorization(const std::string& path, const std::string& authorization) {
        namespace http = boost::beast::http;
        boost::asio::io_context io;
        boost::asio::ip::tcp::socket socket(io);
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), service_->port()});
        auto req = requestOf(http::verb::get, path, "", "", "");
        // The empty token made requestOf add no header, so this one is sent without the "Bearer "
        // prefix it would put in front.
        req.set(http::field::authorization, authorization);
        http::write(socket, req);
        boost::beast::flat_buffer buffer;
        http::response<http::string_body> res;
        http::read(socket, buffer, res);
        return replyOf(res);
    }

    static std::string signupForm(const std::string& name) {
        return "username=" + name + "&password=secret" + name + "&fullname=" + name +
               "%20Full&dob=1-2-1990&mobile=555" + "&email=" + name + "%40mail.test";
    }

    // Signs up and logs in; answers the login reply.
    Reply newPlayer(const std::string& name) {
        const auto signup = post("/public/api/signup", signupForm(name));
        // ASSERT macros need a function returning void, so a failed sign-up is recorded here and
        // the login is tried all the same.
        EXPECT_EQ(signup.field("status"), "True") << signup.body;
        return post("/public/api/login", "username=" + name + "&password=secret" + name);
    }

    int connections() const { return client_.connections(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    std::atomic<std::int64_t> now{kStartTime};
    RecordingMailSender mail;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }

    std::filesystem::path dataDir_;
    // Optional so that a test can end the service and build it anew while the fixture lives on.
    std::optional<server::BackendService> service_;
    LoopbackClient client_;
};

}  // namespace testing_support
