/*
 * Runs the rooms the phones meet in: it keeps the connected peers, seats them in rooms, relays
 * their events, remote calls and property changes, and hands match messages to the room's match.
 * Whatever a peer must hear is put in that peer's queue, which the transport empties with `poll`.
 * A queue that overflows is only noted, and the peer is dropped when the request ends, in `finish`
 * or a direct call of `dropOverflowedPeers`. Time comes in solely through `advanceClock`, which
 * plays the steps due in `schedule_`; whatever changes a match must call `schedule` afterwards.
 * Nothing here takes a lock, so callers must make their calls one at a time.
 */
#include "server/rooms/RoomService.hpp"

#include <algorithm>
#include <utility>

#include <cstdio>
#include <limits>
#include <random>

#include "match/rules/MatchEvents.hpp"
#include "platform/Log.hpp"

namespace server {

using platform::cat;
using platform::Log;

namespace {

// The checks of this group share one convention: the returned text is the complaint, for the log
// and the sender, and nullopt means the input is accepted. Sizes are counted in bytes, not
// characters, and a text of exactly the limit passes.
std::optional<std::string> badText(std::string_view what, std::string_view text) {
    if (text.size() > RoomService::kMaxTextBytes)
        return cat(what, " is ", text.size(), " bytes (at most ", RoomService::kMaxTextBytes, ")");
    return std::nullopt;
}

// Content that holds something other than text has no length to check and passes.
std::optional<std::string> badContent(std::string_view what, const platform::EventContent& content) {
    if (const auto* text = std::get_if<std::string>(&content)) return badText(what, *text);
    return std::nullopt;
}

// The key is checked before the value because the complaint about the value quotes the key: an
// overlong key is refused before it can be copied into that message.
std::optional<std::string> badProperty(std::string_view key, std::string_view value) {
    if (auto bad = badName("property key", key, RoomService::kMaxPropertyKeyBytes)) return bad;
    return badText(cat("property ", key), value);
}

// The count is checked first, so an oversized map is refused without walking through it.
std::optional<std::string> badProperties(const PropertyMap& properties) {
    if (properties.size() > RoomService::kMaxPropertiesPerOwner)
        return cat(properties.size(), " properties (at most ", RoomService::kMaxPropertiesPerOwner, ")");
    for (const auto& [key, value] : properties)
        if (auto bad = badProperty(key, value)) return bad;
    return std::nullopt;
}

// A room needs at least one place, since its creator is admitted without asking whether there is
// one. Listed keys need not have a property yet; `roomList` passes over those without one, and
// `matches` fails on them.
std::optional<std::string> badOptions(const RoomOptions& options) {
    if (options.maxPlayers < 1 || options.maxPlayers > RoomService::kMaxPlayersPerRoom)
        return cat("max players ", options.maxPlayers, " is outside 1..", RoomService::kMaxPlayersPerRoom);
    if (auto bad = badProperties(options.properties)) return bad;
    if (options.listedKeys.size() > RoomService::kMaxPropertiesPerOwner)
        return cat(options.listedKeys.size(), " listed keys (at most ", RoomService::kMaxPropertiesPerOwner, ")");
    for (const auto& key : options.listedKeys)
        if (auto bad = badName("listed key", key, RoomService::kMaxPropertyKeyBytes)) return bad;
    return std::nullopt;
}

// A full map still takes a new value for a key it already has; only a further key is refused. When
// a complaint is returned the map is unchanged, so callers announce the change only after success.
std::optional<std::string> setProperty(PropertyMap& properties, std::string key, std::string value) {
    if (auto bad = badProperty(key, value)) return bad;
    if (!properties.contains(key) && properties.size() >= RoomService::kMaxPropertiesPerOwner)
        return cat("already ", properties.size(), " properties (at most ", RoomService::kMaxPropertiesPerOwner, ")");
    properties[std::move(key)] = std::move(value);
    return std::nullopt;
}

}  // namespace

// Match ids stay unique when the service starts again and names its rooms afresh.
RoomService::RoomService() : seedSource_(&platform::FairDraws::randomSeed) {
    // Two 32-bit draws make one 64-bit tag, the first shifted into the upper half. Printed with
    // leading zeros it is always 16 hex digits, which with the closing zero byte fills the 17
    // characters of `text`. `nextMatchId` puts it into each match id.
    std::random_device source;
    const std::uint64_t tag = (std::uint64_t{source()} << 32) ^ source();
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(tag));
    instance_ = text;
}

// ---- peers ----

std::optional<PeerId> RoomService::connect(std::string nickname) {
    // Checked before anything else, so that a refused nickname does not cost the player the
    // connection he already has.
    if (auto bad = badName("nickname", nickname, kMaxNicknameBytes)) {
        Log::warn(cat("rooms: connect refused: ", *bad));
        return std::nullopt;
    }
    // This must come before the new id is entered in `byNickname_`: everything found under the
    // nickname is closed, and the new connection would be among it.
    replaceConnectionsOf(nickname);
    const PeerId id = nextPeer_++;
    // The index takes a copy because the next line moves the nickname into the peer.
    byNickname_.emplace(nickname, id);
    peers_[id].nickname = std::move(nickname);
    return id;
}

// A phone has one connection to the rooms. One that connects again (its link failed before
// the service noticed) would otherwise leave its old connection in a room for the length of
// the background timeout, seated where the phone no longer is: the old one leaves at once.
void RoomService::replaceConnectionsOf(const std::string& nickname) {
    // The ids are copied out first, because `forget` erases entries of `byNickname_` and would
    // invalidate the iterators of a loop still running over them.
    std::vector<PeerId> older;
    const auto [first, last] = byNickname_.equal_range(nickname);
    for (auto it = first; it != last; ++it) older.push_back(it->second);
    for (const PeerId peer : older) {
        Log::info(cat("rooms: ", nickname, " connected again; the older connection (peer ", peer, ") is closed"));
        // The order matters: `removeFromRoom` still needs the peer's record, `forget` deletes it,
        // and the transport is told last, when the service no longer knows the peer.
        if (!peers_.at(peer).room.empty()) removeFromRoom(peer);
        forget(peer);
        if (dropNotifier_) dropNotifier_(peer);
    }
    dropOverflowedPeers();
}

// Ends a connection at the transport's word, so unlike the other ways a peer is removed it does
// not call `dropNotifier_`. The news of the departure may overflow the queues of those left in the
// room, hence the last step.
void RoomService::disconnect(PeerId peer) {
    const Peer* p = findPeer(peer);
    if (!p) {
        Log::warn(cat("rooms: disconnect of unknown peer ", peer, " ignored"));
        return;
    }
    if (!p->room.empty()) removeFromRoom(peer);
    forget(peer);
    dropOverflowedPeers();
}

bool RoomService::connected(PeerId peer) const { return findPeer(peer) != nullptr; }

// ---- joining and leaving ----

RoomOutcome RoomService::createRoom(PeerId peer, std::string name, RoomOptions options) {
    constexpr std::string_view request = "create room";
    const Peer* p = findPeer(peer);
    // An unknown peer gets only the returned outcome. The refusals below go through `refuseJoin`,
    // which also queues an answer for the phone, and that needs a peer with a queue.
    if (!p) return refuse(request, peer, "unknown peer");
    if (!p->room.empty()) return refuseJoin(request, peer, cat("already in room ", p->room));
    if (draining_) return refuseJoin(request, peer, kStopping);
    // An empty name asks the service to choose one. The chosen name passes through the same checks
    // as a player's own.
    if (name.empty()) name = serviceRoomName();
    if (auto bad = badName("room name", name, kMaxRoomNameBytes)) return refuseJoin(request, peer, *bad);
    if (findRoom(name)) return refuseJoin(request, peer, cat("a room named ", name, " exists"));
    if (auto bad = badOptions(options)) return refuseJoin(request, peer, *bad);

    Room room;
    room.name = name;
    // Ages only grow, so a lower age means an older room. Random joining and the room lists order
    // by it, and it tells apart the match ids of two rooms that bore the same name one after the
    // other.
    room.age = nextRoomAge_++;
    room.options = std::move(options);
    // The name is known to be free from the check above, so the emplace does insert and the
    // reference is to the new room, not to one already there.
    Room& created = rooms_.emplace(std::move(name), std::move(room)).first->second;
    admit(peer, created);
    return finish({true, {}});
}

// Joins a room by its name. Hidden rooms can be joined this way too: `isVisible` counts only for
// random joining and the room list.
RoomOutcome RoomService::joinRoom(PeerId peer, std::string_view name) {
    constexpr std::string_view request = "join room";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    if (!p->room.empty()) return refuseJoin(request, peer, cat("already in room ", p->room));
    if (draining_) return refuseJoin(request, peer, kStopping);
    if (auto bad = badName("room name", name, kMaxRoomNameBytes)) return refuseJoin(request, peer, *bad);
    Room* room = findRoom(name);
    if (!room) return refuseJoin(request, peer, cat("no room named ", name));
    if (auto refusal = joinRefusal(*room)) return refuseJoin(request, peer, *refusal);
    admit(peer, *room);
    return finish({true, {}});
}

// Picks the oldest visible room that has a place and matches, so that waiting rooms fill up in
// turn: of two matching rooms aged 3 and 5, the one aged 3 is taken. An `expectedMaxPlayers` of 0
// accepts every size, and an empty `expected` every set of properties.
RoomOutcome RoomService::joinRandomRoom(PeerId peer, const PropertyMap& expected, int expectedMaxPlayers) {
    constexpr std::string_view request = "join random room";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    if (!p->room.empty()) return refuseJoin(request, peer, cat("already in room ", p->room));
    if (draining_) return refuseJoin(request, peer, kStopping);
    if (auto bad = badProperties(expected)) return refuseJoin(request, peer, *bad);
    Room* best = nullptr;
    for (auto& [name, room] : rooms_)
        if (room.options.isVisible && !joinRefusal(room) && matches(room, expected) &&
            (expectedMaxPlayers == 0 || room.options.maxPlayers == expectedMaxPlayers))
            if (!best || room.age < best->age) best = &room;
    if (!best) return refuseJoin(request, peer, "no open room matches");
    admit(peer, *best);
    return finish({true, {}});
}

// Refusals here use plain `refuse`: no join is pending, so no `RoomJoined` answer is queued.
RoomOutcome RoomService::leaveRoom(PeerId peer) {
    constexpr std::string_view request = "leave room";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    if (p->room.empty()) return refuse(request, peer, "not in a room");
    removeFromRoom(peer);
    return finish({true, {}});
}

// `frozen` is looked at beside `isOpen` because the `setRoomOpen` that takes a room name sets the
// flag without regard to a match; a frozen room turns joiners away whatever the flag says.
std::optional<std::string> RoomService::joinRefusal(const Room& room) {
    if (!room.options.isOpen || room.frozen) return cat("room ", room.name, " is closed");
    if (static_cast<int>(room.actors.size()) >= room.options.maxPlayers) return cat("room ", room.name, " is full");
    return std::nullopt;
}

// Only listed properties take part in matchmaking, so a room can keep others private.
bool RoomService::matches(const Room& room, const PropertyMap& expected) {
    // Each expected pair must be listed, present and equal. A key the room has but does not list
    // counts as a mismatch, so a search cannot probe for unlisted values.
    const auto& listed = room.options.listedKeys;
    for (const auto& [key, value] : expected) {
        if (std::find(listed.begin(), listed.end(), key) == listed.end()) return false;
        const auto it = room.options.properties.find(key);
        if (it == room.options.properties.end() || it->second != value) return false;
    }
    return true;
}

// Seats a peer; the caller has made sure that he is in no room and that this one has a place.
// Actors stand in order of arrival and the first is the master client, so a newcomer must be added
// at the end. Numbers come from a counter of the room and are not given again after someone
// leaves.
void RoomService::admit(PeerId peerId, Room& room) {
    Peer& peer = peers_.at(peerId);
    const Actor& actor = room.actors.emplace_back(Actor{room.nextActor++, peerId, peer.nickname, {}});
    // The search starts with the first room and goes on through later ones; a negative value means
    // no search is running. `removeFromRoom` resets it when the room left had a match, so moving
    // between waiting rooms does not cost a player the time he has waited.
    if (peer.searchingSince < 0) peer.searchingSince = now_;
    // The creator's own entry is not an arrival; each later one restarts the wait before computers
    // may fill the room.
    if (room.actors.size() > 1) room.lastArrival = now_;
    peer.room = room.name;
    peer.actor = actor.number;
    const platform::RoomPlayer joined{actor.number, actor.nickname};

    // The answer is queued first, so the joiner knows the room, his own number and the players
    // before the properties and buffered calls that refer to them. The new actor is already in
    // `actors`, so the player list includes him.
    RoomJoined answer;
    answer.answer = {true, room.name, {}};
    answer.actor = actor.number;
    answer.masterActor = room.actors.front().number;
    answer.players = playersOf(room);
    answer.properties = room.options.properties;
    enqueue(peerId, std::move(answer));
    // The joiner learns what the others have told about themselves.
    for (const auto& other : room.actors)
        for (const auto& [key, value] : other.properties) enqueue(peerId, PropertyChanged{other.number, key, value});
    // Calls are replayed in the order they were made. The joiner is left out of the `PlayerJoined`
    // that follows, having learned of himself from his answer.
    for (const auto& call : room.buffer) enqueue(peerId, call);
    enqueueToRoom(room, PlayerJoined{joined}, peerId);
    Log::info(cat("rooms: ", joined.nickname, " joined ", room.name, " as actor ", joined.actor));
}

// Takes a peer out of his room and tells the others. The peer must be in a room. The record in
// `peers_` stays, so he can join another; callers that end the connection call `forget`
// afterwards. Overflows caused by the news are left to the caller, because dropping those peers
// calls this method again.
void RoomService::removeFromRoom(PeerId peerId) {
    Peer& peer = peers_.at(peerId);
    const std::string roomName = std::exchange(peer.room, {});
    peer.actor = 0;
    // Whatever was still on its way from that room is no longer this peer's business.
    peer.queue.clear();
    Room& room = *findRoom(roomName);
    const auto it =
        std::find_if(room.actors.begin(), room.actors.end(), [&](const Actor& a) { return a.peer == peerId; });
    // Whether he was the master, and his number and name, must be read before the erase, which
    // destroys the actor and moves the next one to the front.
    const bool wasMaster = it == room.actors.begin();
    const platform::RoomPlayer left{it->number, it->nickname};
    room.actors.erase(it);
    // A player who was in a match looks for the next one afresh.
    if (room.match) peer.searchingSince = -1;
    std::vector<RoomMatch::Relay> relays;
    // The match is told before the check for an empty room. If the last person's departure decides
    // it, the result is reported here, while the match still exists; further down it is deleted
    // with the room.
    if (room.match) {
        relays = room.match->leave(left.nickname, now_);
        tellResultIfDecided(room);
    }
    // A departed actor's buffered calls would describe someone who is not there.
    std::erase_if(room.buffer, [&](const platform::RemoteCall& c) { return c.senderActor == left.actor; });
    Log::info(cat("rooms: ", left.nickname, " (actor ", left.actor, ") left ", roomName));

    if (room.actors.empty()) {
        // Both indexes refer to the room by name. Entries left behind would apply to a later room
        // of the same name. `roomName` is a copy, so it can still be logged once `room` is gone.
        if (room.scheduledAt >= 0) schedule_.erase({room.scheduledAt, room.name});
        if (room.match) matchRooms_.erase(room.match->matchId());
        rooms_.erase(rooms_.find(roomName));
        Log::info(cat("rooms: ", roomName, " is empty and removed"));
        return;
    }
    // Those who stay first hear who left, then what that means for the match, and last who is
    // master now. The match's next due time may have changed with the departure, hence the new
    // schedule.
    enqueueToRoom(room, PlayerLeft{left});
    deliverRelays(room, relays);
    schedule(room);
    if (wasMaster) {
        const Actor& master = room.actors.front();
        enqueueToRoom(room, MasterChanged{{master.number, master.nickname}});
        Log::info(cat("rooms: actor ", master.number, " is now master client of ", roomName));
    }
}

// ---- room state ----

RoomOutcome RoomService::setRoomOpen(std::string_view name, bool open) {
    // The service's own way to open or close a room: it asks neither for the master nor about a
    // match. Peer 0 stands for nobody, so `refuse` logs no peer. Nothing is queued, so `finish` is
    // not needed.
    if (auto bad = badName("room name", name, kMaxRoomNameBytes)) return refuse("set room open", 0, *bad);
    Room* room = findRoom(name);
    if (!room) return refuse("set room open", 0, cat("no room named ", name));
    room->options.isOpen = open;
    return {true, {}};
}

RoomOutcome RoomService::setRoomVisible(std::string_view name, bool visible) {
    if (auto bad = badName("room name", name, kMaxRoomNameBytes)) return refuse("set room visible", 0, *bad);
    Room* room = findRoom(name);
    if (!room) return refuse("set room visible", 0, cat("no room named ", name));
    room->options.isVisible = visible;
    return {true, {}};
}

RoomOutcome RoomService::setRoomOpen(PeerId peer, bool open) {
    const Peer* p = findPeer(peer);
    if (!p) return refuse("set room open", peer, "unknown peer");
    Room* room = roomOfPeer(*p);
    if (!room) return refuse("set room open", peer, "not in a room");
    if (!isMaster(*room, *p)) return refuse("set room open", peer, "only the master client opens or closes the room");
    // Closing a frozen room again does no harm and is let through; only opening it is refused.
    if (open && room->frozen) return refuse("set room open", peer, "the room's match has started: nobody joins now");
    return setRoomOpen(p->room, open);
}

RoomOutcome RoomService::setRoomVisible(PeerId peer, bool visible) {
    const Peer* p = findPeer(peer);
    if (!p) return refuse("set room visible", peer, "unknown peer");
    Room* room = roomOfPeer(*p);
    if (!room) return refuse("set room visible", peer, "not in a room");
    if (!isMaster(*room, *p)) return refuse("set room visible", peer, "only the master client shows or hides the room");
    return setRoomVisible(p->room, visible);
}

bool RoomService::isMaster(const Room& room, const Peer& peer) const {
    // The master is whoever has been in the room longest. No separate field holds this, so the
    // role passes on by itself when the first actor is erased.
    return !room.actors.empty() && room.actors.front().number == peer.actor;
}

RoomOutcome RoomService::setRoomProperty(PeerId peer, std::string key, std::string value) {
    constexpr std::string_view request = "set room property";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    Room* room = roomOfPeer(*p);
    if (!room) return refuse(request, peer, "not in a room");
    if (!isMaster(*room, *p)) return refuse(request, peer, "only the master client sets the room's properties");
    // A frozen room's match may have been set up from these properties, or its seats filled up for
    // them, so from then on no key may change.
    if (room->frozen) return refuse(request, peer, "the room's match has started: its properties are fixed");
    // What a fee is checked against is fixed when the room is made.
    for (const char* table : {"m", "t", "pc", "betAmount", "privateRoom"})
        if (key == table) return refuse(request, peer, cat("the room's \"", key, "\" is fixed when the room is made"));
    // The notice is built before the key and value are moved into the map, and sent only if the
    // map took them. Actor 0 marks a property of the room rather than of a player.
    PropertyChanged changed{0, key, value};
    if (auto bad = setProperty(room->options.properties, std::move(key), std::move(value)))
        return refuse(request, peer, *bad);
    enqueueToRoom(*room, changed);
    return finish({true, {}});
}

RoomOutcome RoomService::setActorProperty(PeerId peer, std::string key, std::string value) {
    constexpr std::string_view request = "set actor property";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    Room* room = roomOfPeer(*p);
    if (!room) return refuse(request, peer, "not in a room");
    PropertyChanged changed{p->actor, key, value};
    // The actor is dereferenced unchecked: `admit` and `removeFromRoom` keep the peer's room and
    // number in step with the room's actor list, so a peer in a room has his actor there.
    if (auto bad = setProperty(actorOfPeer(*room, *p)->properties, std::move(key), std::move(value)))
        return refuse(request, peer, *bad);
    enqueueToRoom(*room, changed);
    return finish({true, {}});
}

// ---- checked matches ----

RoomOutcome RoomService::refuseEvent(PeerId peer, const Room& room, int code, int refusal, const std::string& reason) {
    // The phone gets the event code with the refusal, so it can tell which of its messages was
    // turned down. The other members hear nothing.
    enqueue(peer, platform::EventRefusal{code, refusal, reason});
    return finish(refuse("event", peer, cat("event ", code, " of ", room.name, " not relayed: ", reason)));
}

// Only the master client decides when the room fills up and starts: another member's word
// would close the room or start a match the master does not know of.
RoomOutcome RoomService::startEvent(Room& room, PeerId peer, int code, platform::EventContent content,
                                    platform::Audience audience) {
    namespace rules = match::rules;
    const Peer& sender = peers_.at(peer);
    using Why = rules::Refusal;
    // Every refusal below happens before the room is changed, so the master may simply try again
    // later.
    const auto refuseStart = [&](Why why, const std::string& reason) {
        return refuseEvent(peer, room, code, static_cast<int>(why), reason);
    };
    if (!isMaster(room, sender)) return refuseStart(Why::NotTheMaster, rules::describe(Why::NotTheMaster));
    // A match that is over does not stand in the way: the same room can start its next one, which
    // replaces the old.
    if (room.match && !room.match->over()) return refuseStart(Why::AlreadyStarted, "the room's match has started");
    if (draining_) return refuseStart(Why::CannotStart, kStopping);
    if (code == rules::StartWithBots) {
        if (room.frozen) return refuseStart(Why::AlreadyStarted, "the room is filled up already");
        if (auto why = computerFillRefusal(room, sender)) {
            // `computerFillRefusal` has two grounds. With computer seats allowed by the policy,
            // the wait is the only one left.
            const auto kind = policy_.computerSeats ? Why::WaitNotOver : Why::ComputerSeatsOff;
            return refuseStart(kind, *why);
        }
        // The phones seat computers for the people missing now; a later joiner would miss this
        // message and play a smaller table than the room's, so nobody else joins.
        room.computerSeats = true;
        // Freezing is separate from closing: the master could open a closed room again, but not a
        // frozen one. `computerSeats` is kept until the start message comes and then goes into the
        // match's setup.
        room.frozen = true;
        room.options.isOpen = false;
    } else {
        std::vector<std::string> people;
        for (const auto& actor : room.actors) people.push_back(actor.nickname);
        const std::string matchId = nextMatchId(room);
        // The values stand in the order of `Setup`'s fields. The properties are held by reference,
        // so the setup must not outlive the room's. The last value is true when a `startNotifier_`
        // is set: somebody then learns of the match and names its payers, and the match waits for
        // that.
        const RoomMatch::Setup setup{room.name,
                                     matchId,
                                     std::move(people),
                                     room.options.properties,
                                     room.options.maxPlayers,
                                     room.computerSeats,
                                     policy_,
                                     seedSource_(),
                                     now_,
                                     static_cast<bool>(startNotifier_)};
        std::string whyNot;
        // The match is built in a local first. If it cannot start, the room stays as it was, an
        // earlier finished match included, and the match number is not used up.
        auto match = RoomMatch::start(setup, &whyNot);
        if (!match) return refuseStart(Why::CannotStart, cat("the match cannot start: ", whyNot));
        // The finished match's id is forgotten, so a late fee for it finds no room and is not
        // booked on the new match.
        if (room.match) matchRooms_.erase(room.match->matchId());
        ++room.matchesStarted;
        room.match = std::move(match);
        room.frozen = true;
        room.options.isOpen = false;
        room.toldWinner = room.toldOver = false;
        // Entered before `startNotifier_` is called, so that `setPayers` and `feeBooked` find the
        // room by this id from then on.
        matchRooms_[matchId] = room.name;
        Log::info(cat("rooms: match ", matchId, " starts; the room rolls its dice"));
        // Every phone learns what the dice are committed to before anyone sends a seed.
        enqueueToRoom(
            room, platform::RealtimeEvent{rules::DiceCommitted,
                                          rules::encode(rules::DiceCommitment{room.match->commitment(), matchId}), 0});
        if (startNotifier_) startNotifier_(room.match->startNotice());
        schedule(room);
    }
    // The master's own message goes on last, after the dice commitment. Excluding peer 0 excludes
    // nobody; for the other audience the sender is left out.
    enqueueToRoom(room, platform::RealtimeEvent{code, std::move(content), sender.actor},
                  audience == platform::Audience::Everyone ? PeerId{0} : peer);
    return finish({true, {}});
}

// The room fills up with computers only when the operator allows it, and only once its master
// has waited the operator's wait for people (from his search's start, or the last arrival).
std::optional<std::string> RoomService::computerFillRefusal(const Room& room, const Peer& master) const {
    if (!policy_.computerSeats) return "computer players may not fill rooms now";
    // The later of the two times counts. With a search begun at 100 s, an arrival at 700 s and a
    // wait of 1800 s, computers are allowed from 2499 s: 1799 s waited plus the second of slack is
    // no longer below 1800.
    const double waitingSince = std::max(master.searchingSince, room.lastArrival);
    // The phone counts its wait on its own clock: a second either way is the same wait.
    constexpr double kClockSlack = 1.0;
    const double waited = now_ - waitingSince;
    if (waited + kClockSlack < policy_.computerWaitSeconds)
        return cat("the room has waited ", static_cast<int>(waited), " s of the ",
                   static_cast<int>(policy_.computerWaitSeconds), " s before computers may fill it");
    return std::nullopt;
}

// The room must have a match. Players are known to it by nickname, not by peer or actor number. A
// refused message changes no schedule and reaches no other phone; an accepted one is relayed
// first, and only then is a result it brought about reported.
RoomOutcome RoomService::matchEvent(Room& room, PeerId peer, int code, const platform::EventContent& content) {
    auto verdict = room.match->take(peers_.at(peer).nickname, code, content, now_);
    if (!verdict.taken()) return refuseEvent(peer, room, code, static_cast<int>(verdict.refusal), verdict.reason);
    deliverRelays(room, verdict.relays);
    tellResultIfDecided(room);
    schedule(room);
    return finish({true, {}});
}

void RoomService::deliverRelays(const Room& room, const std::vector<RoomMatch::Relay>& relays) {
    for (const auto& relay : relays) {
        // Actor 0 marks the room itself as the sender. It is also what remains when the named
        // sender is no longer among the actors. Relays go to everyone, the sender included, so all
        // phones follow the same sequence.
        int actor = 0;
        if (!relay.sender.empty())
            for (const auto& a : room.actors)
                if (a.nickname == relay.sender) actor = a.number;
        enqueueToRoom(room, platform::RealtimeEvent{relay.code, relay.content, actor});
    }
}

// Keeps at most one entry for each room in `schedule_`, which is ordered by time. The old entry is
// found by its exact time, so `scheduledAt` must match it: a room moved from 12.5 to 14 first
// loses {12.5, name}, then gains {14, name}. A value of -1 means no entry.
void RoomService::schedule(Room& room) {
    if (room.scheduledAt >= 0) schedule_.erase({room.scheduledAt, room.name});
    room.scheduledAt = -1;
    if (!room.match) return;
    const double due = room.match->nextDue();
    if (due == std::numeric_limits<double>::infinity()) return;
    room.scheduledAt = due;
    schedule_.insert({due, room.name});
}

// Plays everything that has come due, earliest room first. A step may put the room back with a
// time that has also passed, and the loop then takes it again in the same call, so a late call
// catches up. The clock never runs backwards, even if `now` does.
void RoomService::advanceClock(double now) {
    now_ = std::max(now_, now);
    while (!schedule_.empty() && schedule_.begin()->first <= now_) {
        // The name is copied because the erase on the next line destroys the entry that holds it.
        const std::string name = schedule_.begin()->second;
        schedule_.erase(schedule_.begin());
        Room* room = findRoom(name);
        if (!room || !room->match) continue;
        // The entry is already gone. Without this reset `schedule` would try to erase it a second
        // time.
        room->scheduledAt = -1;
        deliverRelays(*room, room->match->advance(now_));
        tellResultIfDecided(*room);
        schedule(*room);
    }
    dropOverflowedPeers();
}

// Infinity tells the caller that no room has a step of its own waiting.
double RoomService::nextDue() const {
    return schedule_.empty() ? std::numeric_limits<double>::infinity() : schedule_.begin()->first;
}

// Finds the room by its match id, and only while that match is still the room's current one.
// Nullptr covers an unknown id and a match since replaced or removed with its room.
RoomService::Room* RoomService::roomOfMatch(std::string_view matchId) {
    const auto it = matchRooms_.find(matchId);
    if (it == matchRooms_.end()) return nullptr;
    Room* room = findRoom(it->second);
    return room && room->match && room->match->matchId() == matchId ? room : nullptr;
}

// Comes from outside the peers' requests, so it drops overflowed peers itself instead of through
// `finish`. News of a match that no longer exists is ignored without an error, as the room may
// have emptied in the meantime.
void RoomService::setPayers(std::string_view matchId, const std::vector<std::string>& players) {
    Room* room = roomOfMatch(matchId);
    if (!room) return;
    deliverRelays(*room, room->match->setPayers(players, now_));
    tellResultIfDecided(*room);
    schedule(*room);
    dropOverflowedPeers();
}

void RoomService::feeBooked(std::string_view matchId, std::string_view playerId) {
    Room* room = roomOfMatch(matchId);
    if (!room) return;
    deliverRelays(*room, room->match->feeBooked(std::string(playerId), now_));
    tellResultIfDecided(*room);
    schedule(*room);
    dropOverflowedPeers();
}

// Ends every running match and returns how many there were. `draining_` is set first and from then
// on refuses new rooms, joins and starts. The rooms and connections themselves remain, so the
// phones can still fetch the notices.
int RoomService::drain(const std::string& why) {
    draining_ = true;
    int ended = 0;
    for (auto& [name, room] : rooms_) {
        if (!room.match || room.match->over()) continue;
        // This only queues messages. Overflowed peers are dropped after the loop, since removing
        // them can erase rooms from the map being walked.
        deliverRelays(room, room.match->stop(why));
        tellResultIfDecided(room);
        schedule(room);
        ++ended;
    }
    dropOverflowedPeers();
    return ended;
}

// Told once when the winner is known (he may claim at once, while the others play on) and
// once more with every place when the match is over.
void RoomService::tellResultIfDecided(Room& room) {
    if (!room.match) return;
    const bool over = room.match->over();
    // While the match runs, this returns unless a winner is known and not yet told; once it is
    // over, unless the end has not been told. A match of four thus reports at its first placing
    // and again at its end, while one whose winner also ends it reports once, with both flags set
    // together.
    if (over ? room.toldOver : room.toldWinner || !room.match->winnerKnown()) return;
    room.toldWinner = true;
    room.toldOver = over;
    const MatchResult result = room.match->result();
    std::string placings;
    for (const auto& seat : result.seats) placings += cat(" ", seat.playerId, ":", seat.placing);
    Log::info(cat("rooms: match ", result.matchId,
                  result.cancelled ? " is called off;"
                  : result.draw    ? " is drawn;"
                  : over           ? " is decided;"
                                   : " has its winner;",
                  placings));
    if (resultNotifier_) resultNotifier_(result);
}

std::string RoomService::nextMatchId(const Room& room) const {
    // For the room "table" of age 7 the first match is "table/<tag>.7.1" and the next
    // "table/<tag>.7.2". Until a start succeeds the same id comes back, so `matchOfPlayer` can
    // name a match before it exists.
    return cat(room.name, "/", instance_, ".", room.age, ".", room.matchesStarted + 1);
}

// Deletes the peer's record and its index entry; he must be known and already out of his room. A
// nickname can have several entries, so the one with this id is searched for, and the loop stops
// there because the erase invalidates its iterator.
void RoomService::forget(PeerId peer) {
    const auto [first, last] = byNickname_.equal_range(peers_.at(peer).nickname);
    for (auto it = first; it != last; ++it)
        if (it->second == peer) {
            byNickname_.erase(it);
            break;
        }
    peers_.erase(peer);
}

// Names the match a player's fee belongs to, or nothing when no connection of his is in a room.
std::optional<std::string> RoomService::matchOfPlayer(std::string_view nickname) const {
    const auto [first, last] = byNickname_.equal_range(nickname);
    for (auto it = first; it != last; ++it) {
        const Peer& peer = peers_.at(it->second);
        if (peer.room.empty()) continue;
        const Room* room = findRoom(peer.room);
        if (!room) continue;
        // The phone that starts the match pays its fee as it sends the start, which may
        // reach the room after the fee: the room's next match is the one it pays for.
        if (room->match && !room->match->over()) return room->match->matchId();
        return nextMatchId(*room);
    }
    return std::nullopt;
}

// The pointer is good only until the room is removed or starts another match.
const RoomMatch* RoomService::match(std::string_view room) const {
    const Room* r = findRoom(room);
    return r && r->match ? &*r->match : nullptr;
}

std::vector<std::string> RoomService::commandLog(std::string_view room) const {
    const Room* r = findRoom(room);
    return r && r->match ? r->match->commandLog() : std::vector<std::string>{};
}

// ---- messages ----

RoomOutcome RoomService::raiseEvent(PeerId peer, int code, platform::EventContent content,
                                    platform::Audience audience) {
    // Sorts the events by code: starts go to `startEvent`, notices that only the room may give are
    // refused, the match's messages go to the match, and the rest is relayed as it came. The size
    // check stands before the sorting, so it holds for each of these paths.
    constexpr std::string_view request = "event";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    if (code < 0 || code > platform::RealtimeClient::kMaxEventCode)
        return refuse(request, peer, cat("code ", code, " is outside 0..", platform::RealtimeClient::kMaxEventCode));
    Room* room = roomOfPeer(*p);
    if (!room) return refuse(request, peer, "not in a room");
    if (auto bad = badContent(cat("event ", code), content)) return refuse(request, peer, *bad);
    namespace rules = match::rules;
    if (code == rules::StartWithBots || code == rules::StartTableMatch || code == rules::StartPrivateMatch)
        return startEvent(*room, peer, code, std::move(content), audience);
    if (code == rules::DiceCommitted || code == rules::DiceRevealed || code == rules::SeatTimedOut ||
        code == rules::MatchCancelled)
        return refuseEvent(peer, *room, code, static_cast<int>(rules::Refusal::NotTheSendersSeat),
                           rules::describe(rules::Refusal::NotTheSendersSeat));
    // The match decides what is relayed here, so `audience` plays no part. This also applies to a
    // match that is over, as long as the room still holds it.
    if (room->match && RoomMatch::isMatchMessage(code)) return matchEvent(*room, peer, code, content);
    enqueueToRoom(*room, platform::RealtimeEvent{code, std::move(content), p->actor},
                  audience == platform::Audience::Everyone ? PeerId{0} : peer);
    return finish({true, {}});
}

RoomOutcome RoomService::callRemote(PeerId peer, std::string name, platform::EventContent argument, bool buffered) {
    constexpr std::string_view request = "remote call";
    const Peer* p = findPeer(peer);
    if (!p) return refuse(request, peer, "unknown peer");
    Room* room = roomOfPeer(*p);
    if (!room) return refuse(request, peer, "not in a room");
    if (auto bad = badName("call name", name, kMaxCallNameBytes)) return refuse(request, peer, *bad);
    if (auto bad = badContent(cat("argument of ", name), argument)) return refuse(request, peer, *bad);
    // The limit is checked before anything is queued, so a refused call reaches nobody. Calls that
    // are not buffered still pass when the buffer is full.
    if (buffered && room->buffer.size() >= kMaxBufferedCalls)
        return refuse(request, peer, cat("the buffer of ", room->name, " is full (", kMaxBufferedCalls, " calls)"));
    platform::RemoteCall call{std::move(name), std::move(argument), p->actor};
    // Kept for those who join later; `admit` replays it to them. It stays until its caller leaves
    // the room.
    if (buffered) room->buffer.push_back(call);
    enqueueToRoom(*room, call);
    return finish({true, {}});
}

// ---- deliveries ----

std::vector<Delivery> RoomService::poll(PeerId peer) {
    Peer* p = findPeer(peer);
    if (!p) {
        Log::warn(cat("rooms: poll by unknown peer ", peer, " ignored"));
        return {};
    }
    return p->queue.take();
}

std::size_t RoomService::pendingDeliveries(PeerId peer) const {
    const Peer* p = findPeer(peer);
    return p ? p->queue.size() : 0;
}

// The peer must be known. Many callers are in the middle of a loop over a room's actors, or hold
// references into the room, which is why an overflow is only recorded here.
void RoomService::enqueue(PeerId peerId, Delivery delivery) {
    switch (peers_.at(peerId).queue.push(std::move(delivery), kMaxPendingDeliveries)) {
        case PeerQueue<Delivery>::Pushed::Queued:
            if (deliveryNotifier_) deliveryNotifier_(peerId);
            break;
        // Disconnected once the current request is done, so no room changes under it.
        case PeerQueue<Delivery>::Pushed::Overflowed: overflowed_.push_back(peerId); break;
        case PeerQueue<Delivery>::Pushed::Ignored: break;
    }
}

// No actor has peer 0, so that value of `except` sends to the whole room.
void RoomService::enqueueToRoom(const Room& room, const Delivery& delivery, PeerId except) {
    for (const auto& actor : room.actors)
        if (actor.peer != except) enqueue(actor.peer, delivery);
}

void RoomService::dropOverflowedPeers() {
    // Removing a peer sends news to those left in his room, which can overflow further queues and
    // lengthen the list, so the loop runs until it is empty. It ends because each peer it drops is
    // gone for good.
    while (!overflowed_.empty()) {
        const PeerId peer = overflowed_.back();
        overflowed_.pop_back();
        // The peer may have been disconnected after his overflow was noted.
        if (!findPeer(peer)) continue;
        Log::error(cat("rooms: peer ", peer, " left ", kMaxPendingDeliveries, " deliveries unread; disconnected"));
        if (!peers_.at(peer).room.empty()) removeFromRoom(peer);
        forget(peer);
        if (dropNotifier_) dropNotifier_(peer);
    }
}

// Only logs and builds the failed outcome. It queues nothing for the phone, so it can also be used
// for unknown peers and for calls made without one.
RoomOutcome RoomService::refuse(std::string_view request, PeerId peer, std::string reason) {
    if (peer != 0)
        Log::warn(cat("rooms: ", request, " by peer ", peer, " refused: ", reason));
    else
        Log::warn(cat("rooms: ", request, " refused: ", reason));
    return {false, std::move(reason)};
}

// The phone waits for a `RoomJoined` whether or not it gets in, so a refusal is sent as one too,
// with the reason. The peer must be known.
RoomOutcome RoomService::refuseJoin(std::string_view request, PeerId peer, std::string reason) {
    RoomOutcome outcome = refuse(request, peer, std::move(reason));
    RoomJoined answer;
    answer.answer = {false, {}, outcome.reason};
    enqueue(peer, std::move(answer));
    return finish(std::move(outcome));
}

// The last step of a request. It can remove peers and even whole rooms, so no pointer or reference
// to either may be used after it.
RoomOutcome RoomService::finish(RoomOutcome outcome) {
    dropOverflowedPeers();
    return outcome;
}

// ---- lookups ----

RoomService::Peer* RoomService::findPeer(PeerId peer) {
    const auto it = peers_.find(peer);
    return it == peers_.end() ? nullptr : &it->second;
}

const RoomService::Peer* RoomService::findPeer(PeerId peer) const {
    const auto it = peers_.find(peer);
    return it == peers_.end() ? nullptr : &it->second;
}

RoomService::Room* RoomService::findRoom(std::string_view name) {
    const auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : &it->second;
}

const RoomService::Room* RoomService::findRoom(std::string_view name) const {
    const auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : &it->second;
}

RoomService::Room* RoomService::roomOfPeer(const Peer& peer) {
    return peer.room.empty() ? nullptr : findRoom(peer.room);
}

RoomService::Actor* RoomService::actorOfPeer(Room& room, const Peer& peer) {
    for (auto& actor : room.actors)
        if (actor.number == peer.actor) return &actor;
    return nullptr;
}

std::vector<platform::RoomPlayer> RoomService::playersOf(const Room& room) {
    std::vector<platform::RoomPlayer> out;
    for (const auto& actor : room.actors) out.push_back({actor.number, actor.nickname});
    return out;
}

// Nothing for an unknown peer as well as for one between rooms.
std::optional<std::string> RoomService::roomOf(PeerId peer) const {
    const Peer* p = findPeer(peer);
    if (!p || p->room.empty()) return std::nullopt;
    return p->room;
}

// 0 means no actor: the peer is unknown, or has left his room, which resets the number.
int RoomService::actorOf(PeerId peer) const {
    const Peer* p = findPeer(peer);
    return p ? p->actor : 0;
}

bool RoomService::hasRoom(std::string_view room) const { return findRoom(room) != nullptr; }

// Ages are unique, so the order is the same at each call. The pointers are good only until
// `rooms_` changes.
std::vector<const RoomService::Room*> RoomService::roomsByAge() const {
    std::vector<const Room*> byAge;
    for (const auto& [name, room] : rooms_) byAge.push_back(&room);
    std::sort(byAge.begin(), byAge.end(), [](const Room* a, const Room* b) { return a->age < b->age; });
    return byAge;
}

std::vector<std::string> RoomService::roomNames() const {
    std::vector<std::string> out;
    for (const Room* r : roomsByAge()) out.push_back(r->name);
    return out;
}

std::vector<RoomListing> RoomService::roomList() const {
    std::vector<RoomListing> out;
    for (const Room* r : roomsByAge()) {
        // Only hidden rooms are left out. Full and closed ones stay in the list, with their player
        // counts and open flag to tell them by.
        if (!r->options.isVisible) continue;
        RoomListing listing{r->name, static_cast<int>(r->actors.size()), r->options.maxPlayers, r->options.isOpen, {}};
        // Properties the room does not list are kept out, and a listed key without a value is
        // skipped rather than shown empty.
        for (const auto& key : r->options.listedKeys)
            if (const auto it = r->options.properties.find(key); it != r->options.properties.end())
                listing.properties.insert(*it);
        out.push_back(std::move(listing));
    }
    return out;
}

// A name no room has: players may pick names of this form too, so it is checked.
std::string RoomService::serviceRoomName() {
    for (;;) {
        // The counter moves on with every try, so a taken name is not tried twice: if a player
        // holds "#room-4", the service goes on to "#room-5".
        std::string name = cat("#room-", nextServiceName_++);
        if (!findRoom(name)) return name;
    }
}

std::vector<platform::RoomPlayer> RoomService::players(std::string_view room) const {
    const Room* r = findRoom(room);
    return r ? playersOf(*r) : std::vector<platform::RoomPlayer>{};
}

int RoomService::masterActor(std::string_view room) const {
    const Room* r = findRoom(room);
    // 0 when there is no such room.
    return r && !r->actors.empty() ? r->actors.front().number : 0;
}

// Unlike the room list, this finds properties that are not listed as well. Nothing is returned
// both for an unknown room and for a property not set.
std::optional<std::string> RoomService::roomProperty(std::string_view room, std::string_view key) const {
    const Room* r = findRoom(room);
    if (!r) return std::nullopt;
    const auto it = r->options.properties.find(std::string(key));
    if (it == r->options.properties.end()) return std::nullopt;
    return it->second;
}

// An actor who has left takes his properties with him, so asking for his number then finds
// nothing.
std::optional<std::string> RoomService::actorProperty(std::string_view room, int actor, std::string_view key) const {
    const Room* r = findRoom(room);
    if (!r) return std::nullopt;
    for (const auto& a : r->actors)
        if (a.number == actor) {
            const auto it = a.properties.find(std::string(key));
            if (it != a.properties.end()) return it->second;
        }
    return std::nullopt;
}

std::size_t RoomService::bufferedCalls(std::string_view room) const {
    const Room* r = findRoom(room);
    return r ? r->buffer.size() : 0;
}

}  // namespace server
