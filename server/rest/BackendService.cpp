#include "server/rest/BackendService.hpp"

#include <utility>  // before asio, which uses std::exchange without it

#include <spdlog/spdlog.h>
#include <boost/asio.hpp>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/money/MinorUnits.hpp"
#include "server/players/MatchRecords.hpp"
#include "server/players/MatchResults.hpp"
#include "server/players/MatchSettlement.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/players/UnfinishedMatches.hpp"
#include "server/rest/BackendApi.hpp"
#include "server/rooms/ChatService.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomMatch.hpp"
#include "server/rooms/RoomService.hpp"
#include "server/store/Checkpointer.hpp"
#include "server/store/Documents.hpp"
#include "server/store/SafeLogFormatter.hpp"
#include "server/store/ServingLock.hpp"
#include "server/store/Settings.hpp"
#include "server/store/StoreThread.hpp"

namespace server {

namespace {
// A result the store could not write is written again after this; the operator's settings
// (which its command line may change from another process) reach the rooms this often.
constexpr std::chrono::seconds kResultRetry{1};
constexpr std::chrono::seconds kPolicyRefresh{3};
// What the phones are told when the server stops under their match, and how long the shards
// have to send it before the rooms close (they send every millisecond; the rest is for phones
// on slow links to read it: a closing connection drops what its phone has not read yet).
constexpr const char* kStoppingReason = "the server is stopping; the fees of the seats still racing come back";
constexpr std::chrono::milliseconds kDrainLinger{1000};

std::string pathOf(const HttpRequest& request) { return request.target.substr(0, request.target.find('?')); }

// A private room's stake is whole coins (its fee is); anything else takes no fee, and a match
// that has payers is then called off.
std::int64_t stakeOf(const MatchStart& start) {
    if (!start.table.isPrivate) return 0;
    const auto stake = platform::MinorUnits::parseWhole(start.table.stake);
    if (stake && *stake > 0) return *stake;
    spdlog::warn("rooms: match {}: the private room's stake \"{}\" is no whole number of coins; no fee fits it",
                 start.matchId, start.table.stake);
    return 0;
}

MatchRecords::Start keptStart(const MatchStart& start) {
    return {start.matchId,         start.room,     start.table.modeKey, start.table.tableId,
            start.table.isPrivate, stakeOf(start), start.table.seats,   start.people};
}

MatchResults::Result keptResult(const MatchResult& result) {
    MatchResults::Result kept{result.room, result.matchId, result.draw, {}, result.cancelled, result.endedByServer};
    for (const auto& seat : result.seats) kept.seats.push_back({seat.playerId, seat.placing, seat.feeReturned});
    return kept;
}

MatchRecords::Dice keptDice(const MatchResult& result) {
    return {result.commitment, result.seed, result.seeds, result.computerHard, result.commandLog};
}

// One request on its way through the store's thread and, for a password, the hashing queue.
struct Pending {
    HttpRequest request;
    HttpServer::Responder respond;
    std::optional<HttpResponse> response;
    std::optional<HttpDeferred> deferred;
    HashingQueue* workers = nullptr;  // the deferred work's kind
    std::optional<HashingQueue::Place> place;
    std::vector<BackendApi::BookedFee> bookedFees;
};
}  // namespace

struct BackendService::Running {
    Running(StoreOptions options, const std::string& address, std::uint16_t port, ServiceLimits limits,
            const RealtimeOptions& realtime)
        : logFormat((SafeLogFormatter::install(), true)),
          store(std::move(options)),
          serving(store.dataDir()),
          api(store),
          realtimeSecret(RealtimeTokens::secretOf(store)),
          hashing(limits.hashing),
          checkpointer(store.file()),
          storeThread(store.db()),
          http(
              io, address, port,
              [this](HttpRequest request, HttpServer::Responder respond) {
                  dispatch(std::move(request), std::move(respond));
              },
              limits.connections, BodyLimits{&BackendApi::bodyLimitFor}) {
        // Before any request: the store's thread has nothing to do yet.
        Documents(store).removeUnnamed();
        store.db().transaction([this] { logEnded(UnfinishedMatches(store).endAll()); });
        store.db().onCommit([this](int logPages) { checkpointer.logGrew(logPages); });
        if (realtime.enabled) startRooms(address, realtime);
        worker = std::thread([this] { io.run(); });
    }

    static void logEnded(const UnfinishedMatches::Ended& ended) {
        if (ended.matches > 0)
            spdlog::info("rooms: {} match(es) an earlier run left unfinished ended as draws; {} fee(s) returned",
                         ended.matches, ended.refunds);
    }

    // The rooms that ran before are gone with their matches; the store's thread ends those
    // after whatever results they told, before the new rooms can start any.
    void endMatchesOfGoneRooms() {
        auto ended = std::make_shared<UnfinishedMatches::Ended>();
        storeThread.post({[this, ended] { *ended = UnfinishedMatches(store).endAll(); },
                          [ended](bool durable) {
                              if (durable) logEnded(*ended);
                          }});
    }

    // Before the I/O thread runs, so no request sees the endpoint change.
    void startRooms(const std::string& address, const RealtimeOptions& realtime) {
        roomsAddress = address;
        roomsOptions = realtime;
        openRooms(realtime.port);
        api.gameBackend().setEndpoint(
            {realtime.application, realtime.publicHost.empty() ? address : realtime.publicHost, rooms->port()});
        // A fee belongs to the match its payer sits in.
        api.setMatchOfPlayer([this](const std::string& playerId) {
            std::optional<std::string> match;
            withRooms([&](RoomService& service) { match = service.matchOfPlayer(playerId); });
            return match;
        });
        api.setComputerPlayersSeen([this](const Settings::ComputerPlayers& players) { applyPolicy(players); });
        refreshPolicyEvery();
    }

    // From the store's thread; the rooms never wait for the store while they hold their lock,
    // they only post to it. Nothing when the rooms are stopped.
    void withRooms(const std::function<void(RoomService&)>& use) {
        const std::lock_guard gate(roomsForFeesGate);
        if (roomsForFees) roomsForFees->inspect([&](RoomService& service, ChatService&) { use(service); });
    }

    // The operator's settings for computer players; the rest of the rooms' policy stays.
    void applyPolicy(const Settings::ComputerPlayers& players) {
        withRooms([&](RoomService& service) {
            auto policy = service.policy();
            policy.computerSeats = players.fillRooms;
            policy.computerLevel = players.level;
            policy.computerDiceLean = players.diceLean;
            policy.computerWaitSeconds = static_cast<double>(players.waitSeconds);
            service.setPolicy(policy);
        });
    }

    void refreshPolicy() {
        auto players = std::make_shared<Settings::ComputerPlayers>();
        storeThread.post({[this, players] { *players = Settings(store).computerPlayers(); },
                          [this, players](bool read) {
                              if (read) applyPolicy(*players);
                          }});
    }

    // The operator's command line writes the settings from another process: they are read
    // again on the I/O thread's timer until it stops.
    void refreshPolicyEvery() {
        policyTimer.expires_after(kPolicyRefresh);
        policyTimer.async_wait([this](const boost::system::error_code& error) {
            if (error) return;
            refreshPolicy();
            refreshPolicyEvery();
        });
    }

    // The match is recorded before any fee is taken for it; once that is durable the rooms
    // learn whose fees it waits for.
    void recordStart(const MatchStart& start) {
        auto payers = std::make_shared<std::vector<std::string>>();
        storeThread.post({[this, kept = keptStart(start), payers] {
                              MatchRecords records(store);
                              records.recordStart(kept);
                              *payers = records.payers(kept.matchId);
                          },
                          [this, matchId = start.matchId, payers](bool durable) {
                              if (!durable) {
                                  spdlog::error("rooms: match {} was not recorded; it is called off unpaid", matchId);
                                  return;
                              }
                              withRooms([&](RoomService& service) { service.setPayers(matchId, *payers); });
                          }});
    }

    // The result is kept and its match settled in one transaction; one that does not commit
    // is written again until it does.
    void recordResult(const MatchResult& result) {
        storeThread.post({[this, result] {
                              const auto dice = keptDice(result);
                              MatchSettlement(store).record(keptResult(result), result.over ? &dice : nullptr);
                          },
                          [this, result](bool durable) {
                              if (durable) {
                                  spdlog::info("rooms: result of match {} recorded", result.matchId);
                                  return;
                              }
                              spdlog::error("rooms: the result of match {} was not stored yet; it is written again",
                                            result.matchId);
                              recordResultLater(result);
                          }});
    }

    void recordResultLater(const MatchResult& result) {
        auto timer = std::make_shared<boost::asio::steady_timer>(io, kResultRetry);
        timer->async_wait([this, timer, result](const boost::system::error_code& error) {
            if (!error) recordResult(result);
        });
    }

    void openRooms(std::uint16_t port) {
        const RealtimeTokens tokens(realtimeSecret);
        rooms =
            std::make_unique<EnetRoomServer>(EnetRoomServer::Options{roomsAddress, port, roomsOptions.shards, 4095, 10},
                                             tokens.checker(roomsOptions.application, [this] { return store.now(); }));
        {
            const std::lock_guard gate(roomsForFeesGate);
            roomsForFees = rooms.get();
        }
        // Starts and results go to the store on its own thread, like every other write.
        rooms->setMatchStartNotifier([this](const MatchStart& start) { recordStart(start); });
        rooms->setResultNotifier([this](const MatchResult& result) { recordResult(result); });
        rooms->inspect([this](RoomService& service, ChatService&) {
            auto policy = service.policy();
            policy.stepPace = roomsOptions.stepPace;
            service.setPolicy(policy);
        });
        refreshPolicy();
    }

    // The store's thread asks the rooms about fees: it must never reach rooms that are gone.
    void closeRooms() {
        {
            const std::lock_guard gate(roomsForFeesGate);
            roomsForFees = nullptr;
        }
        rooms.reset();
    }

    ~Running() {
        boost::asio::post(io, [this] { http.stop(); });
        work.reset();
        io.stop();
        worker.join();
        // The workers first: their finished work queues to the store's thread, which must still be there.
        hashing.stop();
        fileWriting.stop();
        // The store's thread may still run queued fees after the rooms are gone.
        const std::lock_guard gate(roomsForFeesGate);
        roomsForFees = nullptr;
    }

    void dispatch(HttpRequest request, HttpServer::Responder respond) {
        auto pending = std::make_shared<Pending>(Pending{std::move(request), std::move(respond), {}, {}, {}, {}, {}});
        storeThread.post(
            {[this, pending] { handle(*pending); }, [this, pending](bool durable) { deliver(pending, durable); }});
    }

    // On the store's thread, inside the batch's transaction.
    void handle(Pending& pending) {
        auto answer = api.handle(pending.request);
        pending.bookedFees = api.takeBookedFees();
        if (auto* response = std::get_if<HttpResponse>(&answer)) {
            pending.response = std::move(*response);
            return;
        }
        auto& deferred = std::get<HttpDeferred>(answer);
        auto& workers = deferred.worker == HttpDeferred::Worker::Files ? fileWriting : hashing;
        auto place = workers.reserve(pending.request.remoteAddress);
        if (!place) {
            spdlog::info("http: {} for {} refused: the queue or that address's share is full",
                         deferred.worker == HttpDeferred::Worker::Files ? "file writing" : "hashing",
                         pending.request.remoteAddress);
            pending.response = deferred.busy();
            return;
        }
        pending.place.emplace(std::move(*place));
        pending.workers = &workers;
        pending.deferred = std::move(deferred);
    }

    // On the store's thread, once the commit holding the request's writes has returned.
    void deliver(const std::shared_ptr<Pending>& pending, bool durable) {
        if (!durable) return pending->respond(serverError());
        // Before the answer, so a phone told its fee is booked finds its match told too.
        for (const auto& fee : pending->bookedFees)
            withRooms([&](RoomService& service) { service.feeBooked(fee.matchId, fee.playerId); });
        if (pending->response) return pending->respond(std::move(*pending->response));
        auto place = std::move(*pending->place);
        pending->place.reset();
        pending->workers->run(std::move(place), pending->deferred->work,
                              [this, pending](std::optional<std::string> failure) {
                                  if (failure) {
                                      spdlog::error("http: {} {} failed: {}", pending->request.method,
                                                    pathOf(pending->request), *failure);
                                      return pending->respond(serverError());
                                  }
                                  storeThread.post({[pending] { pending->response = pending->deferred->finish(); },
                                                    [pending](bool finished) { settle(*pending, finished); }});
                              });
    }

    static void settle(Pending& pending, bool finished) {
        if (pending.deferred->settled) pending.deferred->settled(finished);
        pending.respond(finished ? std::move(*pending.response) : serverError());
    }

    bool logFormat;  // installed before anything of the server logs
    boost::asio::io_context io;
    std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work{
        boost::asio::make_work_guard(io)};
    Store store;
    ServingLock serving;  // before anything ends the matches the folder holds
    BackendApi api;
    std::string realtimeSecret;  // read before the store's thread takes the database
    HashingQueue hashing;
    // The identity documents' files, written and synced off the store's thread: one at a time,
    // as many waiting as uploads may be read at once.
    HashingQueue fileWriting{{1, BodyLimits{}.largeAtOnce, 2}};
    Checkpointer checkpointer;
    StoreThread storeThread;
    HttpServer http;
    boost::asio::steady_timer policyTimer{io};
    std::mutex roomsForFeesGate;
    EnetRoomServer* roomsForFees = nullptr;  // what the store's thread may ask, until shutdown
    std::unique_ptr<EnetRoomServer> rooms;   // stops before the store's thread: it posts results there
    std::string roomsAddress;
    RealtimeOptions roomsOptions;
    std::thread worker;
};

BackendService::BackendService(StoreOptions options, const std::string& address, std::uint16_t port,
                               ServiceLimits limits, RealtimeOptions realtime)
    : running_(std::make_unique<Running>(std::move(options), address, port, limits, realtime)) {}

BackendService::~BackendService() = default;

std::uint16_t BackendService::port() const { return running_->http.port(); }

std::size_t BackendService::openConnections() const { return running_->http.openConnections(); }

std::uint16_t BackendService::realtimePort() const { return running_->rooms ? running_->rooms->port() : 0; }

EnetRoomServer* BackendService::rooms() { return running_->rooms.get(); }

void BackendService::stopRooms() { running_->closeRooms(); }

void BackendService::drain() {
    auto& running = *running_;
    if (!running.rooms) return;
    int ended = 0;
    running.rooms->inspect([&](RoomService& service, ChatService&) { ended = service.drain(kStoppingReason); });
    if (ended > 0) {
        spdlog::info("rooms: {} match(es) under way ended; their phones are told", ended);
        std::this_thread::sleep_for(kDrainLinger);
    }
    running.closeRooms();
}

bool BackendService::restartRooms() {
    if (running_->rooms || running_->roomsAddress.empty()) return false;
    running_->endMatchesOfGoneRooms();
    // The port the token answers name, so the phones find the service where it was.
    running_->openRooms(running_->api.gameBackend().endpoint().port);
    return true;
}

}  // namespace server
