// room_bench: N clients over ENet on loopback, each raising one event a second to its room,
// through the room service (RoomService behind EnetRoomServer) and, in the same run, through
// a bare ENet relay that only forwards each packet to the other three of its room of four.
// The service's rooms play real matches the whole time: two people and two computer seats a
// table, its clock at a second a turn, so the room rolls every die, plays the people's turns
// when their clocks run out and plays its computer seats, and relays every step to both. Each
// server runs in a child process, so its memory is its own, and that process is pinned to one
// core (the last one this process may use); the clients run here on several threads pinned to
// the other cores, so they are not what limits the figure. One ENet host holds at most 4,095
// peers, so beyond that the service runs one shard per 2,500 clients, all on its one thread,
// and the relay as many hosts on its one thread. The clients come from many addresses, as
// phones do, ping as the phones' connections do, and a client whose room is not there for it
// (its creator dropped, or it dropped itself) sits at a table of its own instead of asking
// again. Prints, per server, the clients seated and how long it took, relayed events per
// second, the 99th percentile of the time from send to receipt, the server's memory per
// client and its core's use while measured.
//
//   room_bench [--clients N] [--seconds S] [--shards K] [--client-threads T]
#include <arpa/inet.h>
#include <enet/enet.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Log.hpp"
#include "platform/realtime/EnetResends.hpp"
#include "platform/realtime/RoomWire.hpp"
#include "server/players/RealtimeTokens.hpp"
#include "server/rooms/EnetRoomServer.hpp"
#include "server/rooms/RoomService.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using platform::RoomWire;

constexpr const char* kApp = "bench-app";
constexpr int kRoomSize = 4;
constexpr int kPeopleAtATable = 2;  // the service's rooms: the other two seats are the computer's
constexpr int kChat = 175;          // the measured event: "sent-at;bench", relayed to the others
// Each client host is one UDP socket, and the kernel spreads connections over the server's
// sockets by address and port: many small hosts spread them evenly. Each binds an address of
// its own (127.1.x.y), as phones come from many: the service keeps 64 connections of one.
constexpr int kPeersPerHost = 32;

struct Options {
    int people = kRoomSize;  // clients a room; fewer than its seats make a match with computer seats
    int clients = 4000;
    int seconds = 10;
    int shards = 0;         // 0: as few as the clients need
    int clientThreads = 0;  // 0: one per 1,500 clients, at most one per client core
    int serverCore = -1;    // -1: not pinned (only one core to run on)
};

// One ENet host holds at most 4,095 peers. Beyond one, the kernel places each client socket's
// connections on one of the server's sockets, so they are not even: 2,500 a shard leaves room.
int shardsNeeded(int clients) { return clients <= 4095 ? 1 : (clients + 2499) / 2500; }

// The server gets the last core this process may run on; the clients get the rest.
cpu_set_t allowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_SET(0, &set);
    return set;
}
int pickServerCore() {
    const cpu_set_t set = allowedCores();
    if (CPU_COUNT(&set) < 2) return -1;
    for (int core = CPU_SETSIZE - 1; core >= 0; --core)
        if (CPU_ISSET(core, &set)) return core;
    return -1;
}
void pinTo(int core) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("room_bench: sched_setaffinity");
}
// Called before the client threads start: they inherit it.
void keepOff(int core) {
    if (core < 0) return;
    cpu_set_t set = allowedCores();
    CPU_CLR(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("room_bench: sched_setaffinity");
}

std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

std::string secret() { return std::string(server::RealtimeTokens::kSecretBytes, '\x42'); }
std::string playerId(int i) {
    char id[17];
    std::snprintf(id, sizeof id, "%016X", i + 1);
    return id;
}

// The process's user and system time so far, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto end = text.rfind(')');  // the command's name may hold spaces
    if (end == std::string::npos) return 0;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    double user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::strtod(field.c_str(), nullptr);
        if (i == 15) {
            system = std::strtod(field.c_str(), nullptr);
            break;
        }
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// How long the process's threads have waited for a core while runnable, in seconds: on a
// shared machine this tells a starved run from a slow server.
double waitedForCoreSeconds(pid_t pid) {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    double waited = 0;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double running = 0, waiting = 0;
        if (schedstat >> running >> waiting) waited += waiting / 1e9;
    }
    return waited;
}

long rssKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void sendMessage(ENetPeer* peer, const platform::ClientMessage& message) {
    const std::string bytes = RoomWire::encode(message);
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}
void sendMessage(ENetPeer* peer, const platform::ServerMessage& message) {
    const std::string bytes = RoomWire::encode(message);
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
}

// ---- the servers, each in a child process that writes its port to a pipe ----

[[noreturn]] void runRoomService(int portPipe, const Options& o) {
    platform::Log::setLevel(platform::LogLevel::Warn);
    const server::RealtimeTokens tokens(secret());
    server::EnetRoomServer rooms(
        {"127.0.0.1", 0, std::max(o.shards, shardsNeeded(o.clients)), server::EnetRoomServer::kMaxPeersPerShard, 30},
        tokens.checker(kApp, [] { return 1'800'000'000; }));
    // Every person's turn runs out after a second and stays in the race: the room plays all.
    server::RoomPolicy policy;
    policy.computerSeats = true;
    policy.computerWaitSeconds = 0;
    policy.turnSeconds = 1;
    policy.turnGraceSeconds = 0;
    policy.missesBeforeRemoval = 1'000'000;
    rooms.inspect([&](server::RoomService& service, server::ChatService&) { service.setPolicy(policy); });
    const std::uint16_t port = rooms.port();
    (void)!write(portPipe, &port, sizeof port);
    for (;;) pause();
}

// One thread, as many hosts as the clients need, all on one port; a room is the peers that
// named it, and every event goes to the room's other peers. No checks, no room logic.
[[noreturn]] void runBareRelay(int portPipe, const Options& o) {
    const int hosts = shardsNeeded(o.clients);
    std::vector<ENetHost*> all;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    for (int i = 0; i < hosts; ++i) {
        ENetHost* host = enet_host_create(nullptr, 4095, 1, 0, 0);
        const int one = 1;
        setsockopt(host->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        enet_socket_bind(host->socket, &address);
        if (i == 0) {
            ENetAddress bound{};
            enet_socket_get_address(host->socket, &bound);
            address.port = bound.port;
        }
        all.push_back(host);
    }
    (void)!write(portPipe, &address.port, sizeof address.port);
    std::unordered_map<std::string, std::vector<ENetPeer*>> rooms;
    std::unordered_map<ENetPeer*, std::vector<ENetPeer*>*> roomOf;
    for (;;) {
        for (ENetHost* host : all) {
            ENetEvent event;
            int got = enet_host_service(host, &event, hosts == 1 ? 1 : 0);
            while (got > 0) {
                if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                    auto m = RoomWire::decodeClient(
                        std::string_view(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength));
                    if (m && std::holds_alternative<platform::Authenticate>(*m)) {
                        sendMessage(event.peer, platform::ServerMessage{platform::Authenticated{true, {}, {}}});
                    } else if (m && (std::holds_alternative<platform::CreateRoom>(*m) ||
                                     std::holds_alternative<platform::JoinRoom>(*m))) {
                        const std::string name = std::holds_alternative<platform::CreateRoom>(*m)
                                                     ? std::get<platform::CreateRoom>(*m).name
                                                     : std::get<platform::JoinRoom>(*m).name;
                        auto& room = rooms[name];
                        room.push_back(event.peer);
                        roomOf[event.peer] = &room;
                        platform::RoomJoined joined;
                        joined.answer = {true, name, {}};
                        sendMessage(event.peer, platform::ServerMessage{joined});
                    } else if (m && std::holds_alternative<platform::RaiseEvent>(*m)) {
                        const auto& raise = std::get<platform::RaiseEvent>(*m);
                        if (auto it = roomOf.find(event.peer); it != roomOf.end())
                            for (ENetPeer* other : *it->second)
                                if (other != event.peer)
                                    sendMessage(other, platform::ServerMessage{
                                                           platform::RealtimeEvent{raise.code, raise.content, 1}});
                    }
                    enet_packet_destroy(event.packet);
                }
                got = enet_host_service(host, &event, 0);
            }
        }
        for (ENetHost* host : all) enet_host_flush(host);
    }
}

// ---- the clients ----

// How far the creator of a shared table got.
constexpr int kNotCreated = 0;
constexpr int kCreated = 1;
constexpr int kCreatorGone = 2;

struct Client {
    ENetPeer* peer = nullptr;
    int index = 0;
    int tablesOfItsOwn = 0;  // a client whose room was not there for it sits at a table of its own
    bool authenticated = false;
    bool joined = false;
    bool joinSent = false;
    bool matchStarted = false;
    std::int64_t nextSend = 0;
};

struct Results {
    std::mutex mutex;
    std::vector<std::int32_t> latencies;  // microseconds, measured part only
    std::atomic<long> received{0};
    std::atomic<long> roomSteps{0};  // rolls, moves and hand-overs the room relayed, measured part
    std::atomic<int> joined{0};
    std::atomic<int> roomsCreated{0};
};

class ClientThread {
public:
    ClientThread(int first, int count, int people, std::uint16_t port, Results& results, std::atomic<int>* created)
        : first_(first), people_(people), results_(results), created_(created) {
        enet_address_set_host_ip(&address_, "127.0.0.1");
        address_.port = port;
        for (int i = 0; i < count; i += kPeersPerHost) {
            ENetAddress own{};
            own.host = htonl(0x7F010001u + static_cast<std::uint32_t>((first + i) / kPeersPerHost));
            hosts_.push_back(
                enet_host_create(&own, static_cast<std::size_t>(std::min(kPeersPerHost, count - i)), 1, 0, 0));
        }
        clients_.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) clients_[static_cast<std::size_t>(i)].index = first + i;
    }
    ~ClientThread() {
        for (ENetHost* host : hosts_) enet_host_destroy(host);
    }

    void run(const std::atomic<bool>& sending, const std::atomic<bool>& measuring, const std::atomic<bool>& done,
             std::int64_t period) {
        const server::RealtimeTokens tokens(secret());
        std::vector<std::int32_t> latencies;
        while (!done) {
            connectSome();
            for (ENetHost* host : hosts_) {
                ENetEvent event;
                // One service (sends, receives), then only what has arrived: each service
                // walks every peer of the host.
                int got = enet_host_service(host, &event, 0);
                while (got > 0) {
                    Client& c = *static_cast<Client*>(event.peer->data);
                    if (event.type == ENET_EVENT_TYPE_CONNECT) {
                        sendMessage(c.peer, platform::ClientMessage{platform::Authenticate{
                                                platform::RealtimeServiceKind::Rooms, playerId(c.index),
                                                tokens.issue(playerId(c.index), kApp, 1'900'000'000)}});
                    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                        received(c, event.packet, measuring, latencies);
                        enet_packet_destroy(event.packet);
                    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                        if (!c.authenticated) --connecting_;  // an authenticated one was counted out then
                        if (c.joined) results_.joined--;
                        // Its room went on without it (or went): it comes back to a table of its own.
                        leaveSharedTable(c);
                        c = Client{nullptr, c.index, c.tablesOfItsOwn};
                        toReconnect_.push_back(static_cast<std::size_t>(c.index - first_));  // by connectSome
                    }
                    got = enet_host_check_events(host, &event);
                }
            }
            const std::int64_t now = micros();
            for (Client& c : clients_) step(c, now, sending, period);
            for (ENetHost* host : hosts_) enet_host_flush(host);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::lock_guard lock(results_.mutex);
        results_.latencies.insert(results_.latencies.end(), latencies.begin(), latencies.end());
    }

private:
    // Connections in waves of a few hundred per thread, so the handshakes do not overrun the
    // sockets' buffers.
    void connectSome() {
        constexpr int kOutstanding = 250;
        while (connecting_ < kOutstanding && (next_ < clients_.size() || !toReconnect_.empty())) {
            std::size_t i = next_;
            if (!toReconnect_.empty()) {
                i = toReconnect_.back();
                toReconnect_.pop_back();
            } else {
                ++next_;
            }
            Client& c = clients_[i];
            c.peer = enet_host_connect(hosts_[i / kPeersPerHost], &address_, 1, 0);
            if (!c.peer) continue;
            enet_peer_ping_interval(c.peer, platform::enet_resends::kPingIntervalMs);  // as the phones' connections
            c.peer->data = &c;
            ++connecting_;
        }
    }

    // A table of its own is named after the client, with a dot no shared table's name has.
    std::string roomName(const Client& c) const {
        if (c.tablesOfItsOwn > 0) return "r" + std::to_string(c.index) + "." + std::to_string(c.tablesOfItsOwn);
        return "r" + std::to_string(c.index / people_);
    }
    bool creates(const Client& c) const { return c.tablesOfItsOwn > 0 || c.index % people_ == 0; }
    bool alone(const Client& c) const { return c.tablesOfItsOwn > 0; }
    // Its next room is a table of its own. A creator that never made the shared room tells
    // the others of it, which then go to tables of their own too instead of waiting for it.
    void leaveSharedTable(Client& c) {
        if (creates(c) && !alone(c)) {
            int notYet = kNotCreated;
            created_[c.index / people_].compare_exchange_strong(notYet, kCreatorGone);
        }
        ++c.tablesOfItsOwn;
    }
    bool playsAMatch() const { return people_ < kRoomSize; }
    // The table's master fills it with computers and starts it; every phone sends its seed.
    void startMatch(Client& c) {
        if (c.matchStarted) return;
        c.matchStarted = true;
        if (creates(c)) {
            sendMessage(c.peer, platform::ClientMessage{platform::RaiseEvent{173, std::monostate{}}});
            sendMessage(c.peer, platform::ClientMessage{platform::RaiseEvent{174, std::monostate{}}});
        }
        sendMessage(c.peer, platform::ClientMessage{platform::RaiseEvent{180, std::string("0123abcd")}});
    }

    void received(Client& c, ENetPacket* packet, const std::atomic<bool>& measuring,
                  std::vector<std::int32_t>& latencies) {
        auto m =
            RoomWire::decodeServer(std::string_view(reinterpret_cast<const char*>(packet->data), packet->dataLength));
        if (!m) return;
        if (std::holds_alternative<platform::Authenticated>(*m)) {
            c.authenticated = true;
            --connecting_;
        } else if (const auto* joined = std::get_if<platform::RoomJoined>(&*m)) {
            if (!joined->answer.joined) {
                // The room's creator left before, or it started without this client: asking
                // again would be refused for ever.
                leaveSharedTable(c);
                c.joinSent = false;
                return;
            }
            c.joined = true;
            results_.joined++;
            if (!creates(c)) return;
            if (alone(c)) {
                if (playsAMatch()) startMatch(c);  // with computers in every other seat
            } else {
                created_[c.index / people_].store(kCreated);
            }
        } else if (std::holds_alternative<platform::PlayerJoined>(*m)) {
            if (playsAMatch() && creates(c)) startMatch(c);
        } else if (const auto* event = std::get_if<platform::RealtimeEvent>(&*m)) {
            if (event->code == 174 && playsAMatch()) startMatch(c);
            if (event->code == 50 || event->code == 51 || event->code == 172) {
                if (measuring) results_.roomSteps++;
                return;
            }
            const auto* text = std::get_if<std::string>(&event->content);
            if (event->code != kChat || !text || !measuring) return;
            std::int64_t sent = 0;
            std::from_chars(text->data(), text->data() + text->size(), sent);
            latencies.push_back(static_cast<std::int32_t>(std::min<std::int64_t>(micros() - sent, INT32_MAX)));
            results_.received++;
        }
    }

    void step(Client& c, std::int64_t now, const std::atomic<bool>& sending, std::int64_t period) {
        if (!c.authenticated) return;
        if (!c.joined) {
            if (c.joinSent) return;
            if (creates(c)) {
                platform::RoomOptions options;
                options.maxPlayers = kRoomSize;
                options.properties = {{"m", "ClassicFourPlayer10"}, {"fp", "0"}};
                sendMessage(c.peer, platform::ClientMessage{platform::CreateRoom{roomName(c), options}});
                c.joinSent = true;
            } else if (created_[c.index / people_].load() == kCreatorGone) {
                leaveSharedTable(c);
            } else if (created_[c.index / people_].load() == kCreated) {
                sendMessage(c.peer, platform::ClientMessage{platform::JoinRoom{roomName(c)}});
                c.joinSent = true;
            }
            return;
        }
        if (!sending) return;
        if (c.nextSend == 0) c.nextSend = now + (static_cast<std::int64_t>(c.index) * 7919) % period;
        if (now < c.nextSend) return;
        c.nextSend += period;
        sendMessage(c.peer, platform::ClientMessage{platform::RaiseEvent{kChat, std::to_string(micros()) + ";bench"}});
    }

    int first_;
    int people_;
    Results& results_;
    std::atomic<int>* created_;
    ENetAddress address_{};
    std::vector<ENetHost*> hosts_;
    std::vector<Client> clients_;
    std::size_t next_ = 0;
    std::vector<std::size_t> toReconnect_;
    int connecting_ = 0;
};

struct Figures {
    double eventsPerSecond = 0;
    double roomStepsPerSecond = 0;
    double p99Ms = 0;
    double rssPerClientKb = 0;
    int joined = 0;
    double seatSeconds = 0;
    double serverCpuPercent = 0;     // of its one core, over the measured part
    double serverWaitedPercent = 0;  // of the measured part, runnable but waiting for a core
};

Figures measure(void (*serverMain)(int, const Options&), const Options& o) {
    int fds[2];
    if (pipe(fds) != 0) std::exit(1);
    const pid_t child = fork();
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a bench stopped early takes its server with it
        close(fds[0]);
        if (o.serverCore >= 0) pinTo(o.serverCore);
        serverMain(fds[1], o);
    }
    close(fds[1]);
    std::uint16_t port = 0;
    if (read(fds[0], &port, sizeof port) != sizeof port) std::exit(1);
    close(fds[0]);
    const long rssBefore = rssKilobytes(child);

    Figures f;
    Results results;
    std::vector<std::atomic<int>> created(static_cast<std::size_t>(o.clients / o.people + 1));
    std::atomic<bool> sending{false}, measuring{false}, done{false};
    std::vector<std::unique_ptr<ClientThread>> groups;
    std::vector<std::thread> threads;
    const int perThread = (o.clients + o.clientThreads - 1) / o.clientThreads;
    for (int first = 0; first < o.clients; first += perThread)
        groups.push_back(std::make_unique<ClientThread>(first, std::min(perThread, o.clients - first), o.people, port,
                                                        results, created.data()));
    for (auto& g : groups) threads.emplace_back([&, g = g.get()] { g->run(sending, measuring, done, 1'000'000); });

    // Everyone seated (or two minutes gone), then one second of warm-up, then the measured part.
    const auto seatStart = Clock::now();
    const auto seatBy = seatStart + std::chrono::seconds(120);
    while (results.joined < o.clients && Clock::now() < seatBy)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    f.seatSeconds = std::chrono::duration<double>(Clock::now() - seatStart).count();
    sending = true;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    measuring = true;
    const double cpuBefore = cpuSeconds(child);
    const double waitedBefore = waitedForCoreSeconds(child);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(o.seconds));
    measuring = false;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long rssAfter = rssKilobytes(child);
    f.serverCpuPercent = 100 * (cpuSeconds(child) - cpuBefore) / elapsed;
    f.serverWaitedPercent = 100 * (waitedForCoreSeconds(child) - waitedBefore) / elapsed;
    done = true;
    for (auto& t : threads) t.join();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    f.joined = results.joined;
    f.eventsPerSecond = static_cast<double>(results.received) / elapsed;
    f.roomStepsPerSecond = static_cast<double>(results.roomSteps) / elapsed;
    auto& l = results.latencies;
    if (!l.empty()) {
        const auto at = l.begin() + static_cast<long>(l.size() * 99 / 100);
        std::nth_element(l.begin(), at, l.end());
        f.p99Ms = *at / 1000.0;
    }
    f.rssPerClientKb = static_cast<double>(rssAfter - rssBefore) / o.clients;
    return f;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void printFigures(const std::string& what, const Options& o, const Figures& f) {
    std::printf(
        "%s: seated %d in %.1f s; clients %d events/s %.0f room steps heard/s %.0f p99 ms %.2f rss-per-client KB "
        "%.1f server cpu %.0f%% waited for its core %.0f%%\n",
        what.c_str(), f.joined, f.seatSeconds, o.clients, f.eventsPerSecond, f.roomStepsPerSecond, f.p99Ms,
        f.rssPerClientKb, f.serverCpuPercent, f.serverWaitedPercent);
}

int intArg(const char* text) {
    int v = 0;
    std::from_chars(text, text + std::strlen(text), v);
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const int v = intArg(argv[i + 1]);
        if (flag == "--clients")
            o.clients = std::clamp(v, kRoomSize, 100000) / kRoomSize * kRoomSize;
        else if (flag == "--seconds")
            o.seconds = std::clamp(v, 1, 600);
        else if (flag == "--shards")
            o.shards = std::clamp(v, 1, 64);
        else if (flag == "--client-threads")
            o.clientThreads = std::clamp(v, 1, 64);
        else {
            std::fprintf(stderr, "usage: room_bench [--clients N] [--seconds S] [--shards K] [--client-threads T]\n");
            return 2;
        }
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (enet_initialize() != 0) return 1;
    o.serverCore = pickServerCore();
    keepOff(o.serverCore);
    const cpu_set_t clientSet = allowedCores();
    const int clientCores = CPU_COUNT(&clientSet);
    if (o.clientThreads == 0) o.clientThreads = std::clamp((o.clients + 1499) / 1500, 1, std::max(1, clientCores));
    const int shards = std::max(o.shards, shardsNeeded(o.clients));
    std::printf(
        "room_bench: %d clients, one event a second each, %d s measured; the relay's rooms are %d people, the "
        "service's tables %d people and %d computer seats playing all the time\n",
        o.clients, o.seconds, kRoomSize, kPeopleAtATable, kRoomSize - kPeopleAtATable);
    if (o.serverCore >= 0)
        std::printf("server pinned to core %d; %d client threads on the other %d cores; load average %s\n",
                    o.serverCore, o.clientThreads, clientCores, loadAverage().c_str());
    else
        std::printf("one core only: server and clients share it; load average %s\n", loadAverage().c_str());
    const Figures bare = measure(runBareRelay, o);
    printFigures("bare ENet relay, 1 thread, " + std::to_string(shards) + " hosts", o, bare);
    Options tables = o;
    tables.people = kPeopleAtATable;
    const Figures rooms = measure(runRoomService, tables);
    printFigures("room service, " + std::to_string(shards) + " shards on 1 thread", o, rooms);
    std::printf("clients %d events/s %.0f p99 ms %.2f rss-per-client KB %.1f\n", o.clients, rooms.eventsPerSecond,
                rooms.p99Ms, rooms.rssPerClientKb);
    return 0;
}
