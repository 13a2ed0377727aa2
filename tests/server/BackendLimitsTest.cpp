#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BackendFixture.hpp"
#include "server/rest/AddressQuota.hpp"

using testing_support::BackendFixture;
using testing_support::Reply;
using testing_support::replyOf;
using testing_support::requestOf;

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

// A client connection from a chosen loopback address that gives up reading after two seconds,
// so a server that never answers fails the test instead of hanging it.
class Peer {
public:
    explicit Peer(const std::string& source) : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        socket_.bind({asio::ip::make_address(source), 0});
        const timeval limit{2, 0};
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    void connect(std::uint16_t port) { socket_.connect({asio::ip::make_address("127.0.0.1"), port}); }
    Reply get(const std::string& target) {
        try {
            http::write(socket_, requestOf(http::verb::get, target, "", "", ""));
        } catch (const boost::system::system_error& error) {
            return {0, error.code().message(), {}};
        }
        return reply();
    }
    void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
    Reply reply() {
        try {
            boost::beast::flat_buffer buffer;
            http::response<http::string_body> res;
            http::read(socket_, buffer, res);
            return replyOf(res);
        } catch (const boost::system::system_error& error) {
            return {0, error.code().message(), {}};
        }
    }
    // The server ended the connection without a word.
    bool closedUnanswered() {
        pollfd ready{socket_.native_handle(), POLLIN, 0};
        if (::poll(&ready, 1, 2000) != 1) return false;
        char byte = 0;
        return ::recv(socket_.native_handle(), &byte, 1, 0) <= 0;
    }
    void close() { socket_.close(); }

private:
    asio::io_context io_;
    asio::ip::tcp::socket socket_;
};

// A client for a process with no descriptor to spare: its socket is opened and bound while
// descriptors remain, then it connects, sends and reads by plain system calls into storage
// reserved beforehand; the answer is parsed once descriptors are back.
class RawPeer {
public:
    explicit RawPeer(const char* source) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in from = loopback(source, 0);
        const timeval limit{2, 0};
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
            ADD_FAILURE() << "cannot make a socket from " << source;
        received_.resize(4096);
    }
    RawPeer(RawPeer&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), received_(std::move(other.received_)), length_(other.length_) {}
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    RawPeer& operator=(RawPeer&&) = delete;
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Takes no descriptor and makes no virtual call; whatever goes wrong shows in reply().
    void askWithNoDescriptorLeft(std::uint16_t port, const char* target) {
        const sockaddr_in to = loopback("127.0.0.1", port);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) return;
        char request[256];
        const int length = std::snprintf(request, sizeof request, "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", target);
        if (length <= 0 || ::send(fd_, request, static_cast<std::size_t>(length), MSG_NOSIGNAL) != length) return;
        for (ssize_t got = 1; got > 0 && length_ < received_.size(); length_ += static_cast<std::size_t>(got))
            got = std::max<ssize_t>(::recv(fd_, received_.data() + length_, received_.size() - length_, 0), 0);
    }

    Reply reply() const {
        http::response_parser<http::string_body> parser;
        boost::beast::error_code ec;
        parser.eager(true);
        parser.put(asio::buffer(received_.data(), length_), ec);
        if (ec || !parser.is_done()) return {0, std::string(received_.data(), length_), {}};
        return replyOf(parser.get());
    }

private:
    static sockaddr_in loopback(const char* address, std::uint16_t port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        ::inet_pton(AF_INET, address, &at.sin_addr);
        return at;
    }

    int fd_;
    std::vector<char> received_;
    std::size_t length_ = 0;
};

class BackendLimitsTest : public BackendFixture {
protected:
    static constexpr const char* kTrivial = "/quillfen/api/gamedifficulty.php";

    // The server hears of closes in its own time: a few tries, each answered at once.
    int answeredOnANewConnection(const std::string& source) {
        int status = 0;
        for (int attempt = 0; attempt < 200 && status != 200; ++attempt) {
            Peer later(source);
            later.connect(port());
            status = later.get(kTrivial).status;
            if (status != 200) ::usleep(5000);
        }
        return status;
    }

    // A connection that has been answered once, so the server has surely counted it, then idles.
    std::unique_ptr<Peer> idlePeer(const std::string& source) {
        auto peer = std::make_unique<Peer>(source);
        peer->connect(port());
        EXPECT_EQ(peer->get(kTrivial).status, 200) << source;
        return peer;
    }
};

TEST_F(BackendLimitsTest, IdleConnectionsPastTheCapsAreAnswered503AndNormalRequestsGoOn) {
    restartWith({{6, 3}, {}});
    std::vector<std::unique_ptr<Peer>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(idlePeer("127.0.0.2"));
    Peer oneTooMany("127.0.0.2");
    oneTooMany.connect(port());
    const auto refused = oneTooMany.get(kTrivial);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.field("message"), "Server busy. Please try again");
    EXPECT_EQ(get(kTrivial).status, 200) << "another address still gets in";

    for (int i = 0; i < 2; ++i) idle.push_back(idlePeer("127.0.0.3"));
    Peer full("127.0.0.4");
    full.connect(port());
    EXPECT_EQ(full.get(kTrivial).status, 503) << "six are open";

    for (auto& peer : idle) peer->close();
    EXPECT_EQ(answeredOnANewConnection("127.0.0.4"), 200);
}

// Connections from many addresses that send nothing fill the server; once they have waited
// the grace, each newcomer takes the place of the one that has waited longest, and a slow
// client that came after them still finishes its request.
TEST_F(BackendLimitsTest, WhenFullTheLongestSilentConnectionMakesRoomAndASlowClientStillGetsIn) {
    constexpr auto kGrace = std::chrono::milliseconds(100);
    restartWith({{4, 4, kGrace}, {}});
    std::vector<std::unique_ptr<Peer>> silent;
    for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        silent.push_back(std::make_unique<Peer>(source));
        silent.back()->connect(port());
    }
    Peer slow("127.0.0.5");
    slow.connect(port());
    const std::string request = std::string("GET ") + kTrivial + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    slow.send(request.substr(0, 20));
    for (int wait = 0; wait < 400 && openConnections() < 4; ++wait) ::usleep(5000);
    ASSERT_EQ(openConnections(), 4u);
    ::usleep(static_cast<useconds_t>(std::chrono::microseconds(kGrace * 2).count()));

    std::vector<std::unique_ptr<Peer>> newcomers;
    for (int i = 0; i < 3; ++i) {
        newcomers.push_back(std::make_unique<Peer>("127.0.0.6"));
        newcomers.back()->connect(port());
        EXPECT_EQ(newcomers.back()->get(kTrivial).status, 200) << "newcomer " << i;
    }
    for (auto& peer : silent) EXPECT_TRUE(peer->closedUnanswered());
    slow.send(request.substr(20));
    EXPECT_EQ(slow.reply().status, 200);
}

TEST_F(BackendLimitsTest, WithNoDescriptorLeftTheServerStillAnswers503ThenRecovers) {
    // The limit holds for the whole process, the test's clients included, and while it does
    // nothing here may need a descriptor: the sanitizers take one to check a virtual call they
    // have not seen (Beast's first error code did it) or to write a report. So the clients are
    // sockets opened beforehand, driven by plain system calls, and read only afterwards.
    // (A UBSan suppression cannot switch that check off for the window: with no descriptor
    // left, even "vptr:*" does not hold the false report back.)
    const auto server = port();
    // The service's threads must have made their first checked virtual calls before: a worker
    // of a thread pool scheduled late did its first one in the window and failed the test. A
    // pool of the same kind run here first leaves that check cached. (A request made here
    // would leave a connection whose end the server would first handle in the window.)
    boost::asio::thread_pool sameKind(1);
    sameKind.join();
    std::vector<RawPeer> waiting;
    for (int i = 0; i < 3; ++i) waiting.emplace_back("127.0.0.5");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    filler.reserve(low.rlim_cur);
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0)) filler.push_back(fd);

    for (auto& peer : waiting) peer.askWithNoDescriptorLeft(server, kTrivial);

    for (const int fd : filler) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_FALSE(filler.empty());
    for (const auto& peer : waiting) {
        const auto reply = peer.reply();
        EXPECT_EQ(reply.status, 503) << "each accepted on the spare descriptor and told: " << reply.body;
        EXPECT_EQ(reply.field("message"), "Server busy. Please try again");
    }
    EXPECT_EQ(answeredOnANewConnection("127.0.0.6"), 200);
}

TEST_F(BackendLimitsTest, AFullHashingQueueAsksToTryAgainAtOnceAndOtherRequestsAreUnaffected) {
    newPlayer("hal");
    restartWith({{}, {1, 0, 0}});  // no address may have a hash in hand
    const auto login = post("/public/api/login", "username=hal&password=secrethal");
    EXPECT_EQ(login.field("status"), "False");
    EXPECT_EQ(login.field("message"), "The server is busy. Please try again in a moment");
    const auto signup = post("/public/api/signup", signupForm("ida"));
    EXPECT_EQ(signup.field("message"), "The server is busy. Please try again in a moment");
    EXPECT_EQ(get(kTrivial).field("difficulty"), "Normal");

    // A refused try is no failure and holds no sign-up place: with room again, all goes on.
    restartWith({});
    for (int i = 0; i < 5; ++i) post("/public/api/login", "username=hal&password=secrethal");
    EXPECT_EQ(post("/public/api/login", "username=hal&password=secrethal").field("status"), "True");
}

TEST(AddressQuotaTest, PlacesAreCappedInTotalAndPerAddressAndFreedWithTheirSlot) {
    auto quota = std::make_shared<server::AddressQuota>(3, 2);
    std::optional<server::AddressQuota::Slot> first = quota->take("a");
    const auto second = quota->take("a");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(quota->take("a")) << "a's share is taken";
    const auto third = quota->take("b");
    EXPECT_FALSE(quota->take("c")) << "three in all";
    EXPECT_EQ(quota->total(), 3u);
    first.reset();
    EXPECT_TRUE(quota->take("a"));
    EXPECT_EQ(quota->total(), 2u) << "the slot just taken was dropped at once";
}

}  // namespace
