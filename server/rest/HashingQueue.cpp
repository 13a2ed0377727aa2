/*
 * Runs slow work on a thread pool behind a fixed number of places; the place taken by reserve
 * travels with the job through run, so it is given back whether the job finishes or is dropped.
 */
#include "server/rest/HashingQueue.hpp"

#include <utility>  // Boost 1.74 asio uses std::exchange without including it

#include <algorithm>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <exception>

namespace server {

// At least one thread is started, even for a limit of zero workers.
HashingQueue::HashingQueue(HashingLimits limits)
    : places_(std::make_shared<AddressQuota>(limits.workers + limits.queued, limits.perAddress)),
      workers_(std::make_unique<boost::asio::thread_pool>(std::max<std::size_t>(limits.workers, 1))) {}

void HashingQueue::stop() {
    // Stopping comes first: join alone would wait for the whole queue.
    workers_->stop();
    workers_->join();
}

std::optional<HashingQueue::Place> HashingQueue::reserve(const std::string& address) { return places_->take(address); }

void HashingQueue::run(Place place, std::function<void()> work,
                       std::function<void(std::optional<std::string> failure)> done) {
    // Shared, because the lambda's own captures are const and the place must be reset from inside
    // it.
    auto held = std::make_shared<std::optional<Place>>(std::move(place));
    boost::asio::post(*workers_, [held, work = std::move(work), done = std::move(done)] {
        std::optional<std::string> failure;
        try {
            work();
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown error";
        }
        // Freed before done is called, so a request that done sets off can find the place open.
        held->reset();
        done(std::move(failure));
    });
}

}  // namespace server
