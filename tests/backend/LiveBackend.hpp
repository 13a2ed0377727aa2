#pragma once
// The real REST backend on a free loopback port, with a fresh database in a temporary
// folder, for tests that drive the client's screens against it.
#include <boost/asio.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "server/BackendFixture.hpp"
#include "server/rest/BackendApi.hpp"
#include "server/rest/HttpServer.hpp"
#include "server/store/Accounts.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/MinorUnits.hpp"
#include "server/store/Store.hpp"

namespace backend::testing {

class LiveBackend {
public:
    LiveBackend() {
        static int counter = 0;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("pebble-client-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        store_.emplace(options());
        api_.emplace(*store_);
        http_.emplace(io_, "127.0.0.1", 0, [this](const server::HttpRequest& r) { return api_->handle(r); });
        worker_ = std::thread([this] { io_.run(); });
    }
    ~LiveBackend() {
        boost::asio::post(io_, [this] { http_->stop(); });
        work_.reset();
        io_.stop();
        worker_.join();
        http_.reset();
        api_.reset();
        store_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    LiveBackend(const LiveBackend&) = delete;
    LiveBackend& operator=(const LiveBackend&) = delete;

    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(http_->port()); }

    // The operator's view of the store: a second connection to the same file.
    void credit(const std::string& username, const std::string& amount) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        ASSERT_TRUE(user.has_value());
        ASSERT_EQ(server::Ledger(store).operatorCredit(user->id, *server::MinorUnits::parse(amount), "welcome").outcome,
                  server::Ledger::Outcome::Done);
    }
    std::string balance(const std::string& username) {
        server::Store store(options());
        const auto user = server::Accounts(store).byUsername(username);
        return user ? server::MinorUnits::format(user->coins) : "<no such player>";
    }

    testing_support::RecordingMailSender mail;

private:
    server::StoreOptions options() {
        server::StoreOptions options;
        options.dataDir = dataDir_;
        options.strength = server::Secrets::Strength::Minimal;
        options.mail = &mail;
        return options;
    }

    std::filesystem::path dataDir_;
    boost::asio::io_context io_;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_{
        boost::asio::make_work_guard(io_)};
    std::optional<server::Store> store_;
    std::optional<server::BackendApi> api_;
    std::optional<server::HttpServer> http_;
    std::thread worker_;
};

}  // namespace backend::testing
