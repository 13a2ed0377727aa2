/*
 * Buys a pack through the account server for a signed-in player and falls back to the base class
 * for everyone else. buy sends the request and starts awaitPack as a sequence on the APIManager,
 * which waits for the answer, takes over the balance and reports through done.
 */
#include "backend/BackendPackPurchases.hpp"

#include <memory>

#include "backend/APIManager.hpp"
#include "backend/AccountFields.hpp"
#include "backend/LedgerClient.hpp"
#include "backend/RequestSender.hpp"
#include "match/GameManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

namespace {

// The request and the callback are taken by value because the coroutine outlives the call to buy.
// Each way out calls done once, with a text for the player when the purchase failed.
platform::Task awaitPack(std::shared_ptr<platform::WebRequest> request, APIManager& manager,
                         match::PackPurchases::Done done) {
    co_await platform::until([&] { return request->done(); });
    if (request->status() == 0) co_return done({false, std::string(APIManager::kUnreachable)});
    const auto answer = LedgerClient::readPack(request->body());
    if (!answer) co_return done({false, std::string(APIManager::kNoSense)});
    if (!answer->bought) {
        platform::Log::info(platform::cat("backend: pack refused: ", answer->message));
        co_return done(
            {false, answer->message.empty() ? std::string("The pack could not be bought.") : answer->message});
    }
    // The balance is the server's figure, whatever the phone showed before.
    if (answer->balance) manager.takeBookedBalance(*answer->balance);
    // Called after the balance is taken over, so the callback already finds the new figure.
    done({true, {}});
}

}  // namespace

void BackendPackPurchases::buy(Kind kind, int index, platform::Money price, Done done) {
    auto* manager = device_.findComponent<APIManager>(true);
    const auto& uid = device_.service<AccountFields>().Uid;
    bool guest = true;
    {
        platform::Device::Scope scope(device_);
        guest = match::GameManager::Instance().isGuest();
    }
    // The manager is tested first because its settings are needed below. The price goes only to
    // the base class; the server is told just the pack's kind and index.
    if (!manager || guest || uid.empty()) return match::PackPurchases::buy(kind, index, price, std::move(done));
    auto request = LedgerClient::buyPack(manager->settings, uid, kindName(kind), index);
    RequestSender::send(device_, manager->settings, request);
    manager->startSequence(awaitPack(std::move(request), *manager, std::move(done)));
}

}  // namespace backend
