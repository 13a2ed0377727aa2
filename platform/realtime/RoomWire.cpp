/*
 * Turns room and chat messages into bytes and back. A message is one tag byte, its index in the
 * ClientMessage or ServerMessage variant, followed by its fields in a fixed order with no names or
 * padding, so the order of the alternatives and of the fields is the format and both ends must
 * agree on it. Writer and Reader handle the basic values, the put and get overloads build larger
 * ones from them, and the variant templates add and resolve the tag. Decoding gives a whole
 * message or nothing.
 */
#include "platform/realtime/RoomWire.hpp"

#include <array>
#include <limits>
#include <utility>

namespace platform {

namespace {

// Appends to one growing string. take() moves that string out, so it is the last call on a Writer.
class Writer {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Lowest byte first, whatever the machine's own order: 300 becomes 44, 1, 0, 0. The unsigned
    // copy keeps the shifts plain for negative numbers, and -1 becomes four bytes of 255.
    void i32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>(u >> shift));
    }
    void boolean(bool v) { u8(v ? 1 : 0); }
    // Longer texts are cut; the service refuses far shorter ones anyway.
    void text(std::string_view v) {
        // The length has two bytes, low one first, so 65535 bytes is the most a text can carry. A
        // text of 300 bytes starts with 44 and 1.
        const auto size = std::min<std::size_t>(v.size(), std::numeric_limits<std::uint16_t>::max());
        u8(static_cast<std::uint8_t>(size));
        u8(static_cast<std::uint8_t>(size >> 8));
        out_.append(v.substr(0, size));
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Reads from a view it does not own, so the bytes must outlive it. Each read answers false when
// the input runs short or the value is not allowed, and at_ never passes the end.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool u8(std::uint8_t& v) {
        if (at_ >= in_.size()) return false;
        v = static_cast<std::uint8_t>(in_[at_++]);
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            u |= static_cast<std::uint32_t>(b) << shift;
        }
        // Reached only with all four bytes read, so a short input leaves v untouched.
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool boolean(bool& v) {
        std::uint8_t b = 0;
        // Only 0 and 1 are taken, so a bool has a single form on the wire.
        if (!u8(b) || b > 1) return false;
        v = b == 1;
        return true;
    }
    bool text(std::string& v) {
        std::uint8_t lo = 0, hi = 0;
        if (!u8(lo) || !u8(hi)) return false;
        const std::size_t size = lo | (static_cast<std::size_t>(hi) << 8);
        // Compares with what is left instead of adding to at_: with 10 bytes in, at_ at 4 and a
        // size of 7, only 6 remain and the read fails. The subtraction cannot wrap because at_ is
        // at most the size.
        if (in_.size() - at_ < size) return false;
        v.assign(in_.substr(at_, size));
        at_ += size;
        return true;
    }
    bool finished() const { return at_ == in_.size(); }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

// ---- fields, one pair of functions per kind of value ----

void put(Writer& w, const std::string& v) { w.text(v); }
bool get(Reader& r, std::string& v) { return r.text(v); }
void put(Writer& w, bool v) { w.boolean(v); }
bool get(Reader& r, bool& v) { return r.boolean(v); }
void put(Writer& w, int v) { w.i32(v); }
bool get(Reader& r, int& v) { return r.i32(v); }
void put(Writer& w, RealtimeServiceKind v) { w.u8(static_cast<std::uint8_t>(v)); }
bool get(Reader& r, RealtimeServiceKind& v) {
    std::uint8_t b = 0;
    // Checked before the cast, so no value outside the two accepted numbers becomes a service
    // kind.
    if (!r.u8(b) || b > 1) return false;
    v = static_cast<RealtimeServiceKind>(b);
    return true;
}
void put(Writer& w, ChatStatus v) { w.i32(static_cast<std::int32_t>(v)); }
bool get(Reader& r, ChatStatus& v) {
    std::int32_t s = 0;
    // The numbers have a gap: 0 and 2 are statuses, 1 is refused.
    if (!r.i32(s) || (s != 0 && s != 2)) return false;
    v = static_cast<ChatStatus>(s);
    return true;
}

// The kind byte is the index in EventContent: 0 nothing, 1 number, 2 text, 3 bool. The switch in
// get repeats these numbers, so reordering the variant means changing both. The number 5 is
// written as 1, 5, 0, 0, 0.
void put(Writer& w, const EventContent& v) {
    w.u8(static_cast<std::uint8_t>(v.index()));
    if (const auto* i = std::get_if<std::int32_t>(&v)) w.i32(*i);
    if (const auto* t = std::get_if<std::string>(&v)) w.text(*t);
    if (const auto* b = std::get_if<bool>(&v)) w.boolean(*b);
}
bool get(Reader& r, EventContent& v) {
    std::uint8_t kind = 0;
    if (!r.u8(kind)) return false;
    switch (kind) {
        case 0: v = std::monostate{}; return true;
        case 1: {
            std::int32_t i = 0;
            if (!r.i32(i)) return false;
            v = i;
            return true;
        }
        case 2: {
            std::string t;
            if (!r.text(t)) return false;
            v = std::move(t);
            return true;
        }
        case 3: {
            bool b = false;
            if (!r.boolean(b)) return false;
            v = b;
            return true;
        }
        default: return false;
    }
}

// Counts travel in one byte: no list of the service is longer.
template <class T>
void put(Writer& w, const std::vector<T>& v) {
    // The count and the loop stop at the same 255. With 300 items both give 255; if they differed,
    // the reader would take the extra items for the next field.
    w.u8(static_cast<std::uint8_t>(std::min<std::size_t>(v.size(), 255)));
    for (std::size_t i = 0; i < v.size() && i < 255; ++i) put(w, v[i]);
}
template <class T>
bool get(Reader& r, std::vector<T>& v) {
    std::uint8_t n = 0;
    if (!r.u8(n)) return false;
    // One byte of count keeps this to 255 items, however little input follows. A failure halfway
    // leaves v partly filled, and decodeAt then drops the whole message.
    v.resize(n);
    for (auto& item : v)
        if (!get(r, item)) return false;
    return true;
}
void put(Writer& w, const PropertyMap& v) {
    w.u8(static_cast<std::uint8_t>(std::min<std::size_t>(v.size(), 255)));
    std::size_t written = 0;
    for (const auto& [key, value] : v) {
        // The count is compared before it is raised, so 255 entries are written and the 256th ends
        // the loop. The map's order decides which keys are left out.
        if (written++ == 255) break;
        w.text(key);
        w.text(value);
    }
}
bool get(Reader& r, PropertyMap& v) {
    std::uint8_t n = 0;
    if (!r.u8(n)) return false;
    for (int i = 0; i < n; ++i) {
        std::string key, value;
        if (!r.text(key) || !r.text(value)) return false;
        // A key that comes twice keeps its last value. The map is not cleared first; decodeAt
        // starts from a fresh message.
        v[std::move(key)] = std::move(value);
    }
    return true;
}

// Every message and compound value lists its fields once, for both directions.
template <class... F>
void putAll(Writer& w, const F&... fields) {
    (put(w, fields), ...);
}
// Reads from left to right, as putAll writes, and stops at the first field that fails. The get of
// a field may be declared further down: it is found through Reader's namespace when the template
// is instantiated.
template <class... F>
bool getAll(Reader& r, F&... fields) {
    return (get(r, fields) && ...);
}

// A type name cannot be parenthesised, which is all the check asks of these two.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PEBBLE_WIRE_FIELDS(Type, ...)                              \
    void put(Writer& w, const Type& m) { putAll(w, __VA_ARGS__); } \
    bool get(Reader& r, Type& m) { return getAll(r, __VA_ARGS__); }
// Such a message is its tag byte alone; a byte after it makes decodeAt refuse it.
#define PEBBLE_WIRE_EMPTY(Type)       \
    void put(Writer&, const Type&) {} \
    bool get(Reader&, Type&) { return true; }
// NOLINTEND(bugprone-macro-parentheses)

PEBBLE_WIRE_FIELDS(RoomPlayer, m.actor, m.nickname)
PEBBLE_WIRE_FIELDS(RoomOptions, m.maxPlayers, m.isOpen, m.isVisible, m.properties, m.listedKeys)
PEBBLE_WIRE_FIELDS(RoomListing, m.name, m.players, m.maxPlayers, m.isOpen, m.properties)
PEBBLE_WIRE_FIELDS(RoomJoinAnswer, m.joined, m.room, m.reason)

PEBBLE_WIRE_FIELDS(Authenticate, m.service, m.playerId, m.token)
PEBBLE_WIRE_EMPTY(JoinLobby)
PEBBLE_WIRE_EMPTY(RequestRoomList)
PEBBLE_WIRE_FIELDS(CreateRoom, m.name, m.options)
PEBBLE_WIRE_FIELDS(JoinRoom, m.name)
PEBBLE_WIRE_FIELDS(JoinRandomRoom, m.expected, m.expectedMaxPlayers)
PEBBLE_WIRE_EMPTY(LeaveRoom)
PEBBLE_WIRE_FIELDS(SetRoomOpen, m.open)
PEBBLE_WIRE_FIELDS(SetRoomVisible, m.visible)
PEBBLE_WIRE_FIELDS(SetRoomProperty, m.key, m.value)
PEBBLE_WIRE_FIELDS(SetActorProperty, m.key, m.value)
PEBBLE_WIRE_FIELDS(RaiseEvent, m.code, m.content)
PEBBLE_WIRE_FIELDS(RaiseEventToAll, m.code, m.content)
PEBBLE_WIRE_FIELDS(CallRemote, m.name, m.argument, m.buffered)
PEBBLE_WIRE_FIELDS(SetBackgroundTimeout, m.seconds)
PEBBLE_WIRE_FIELDS(Subscribe, m.channel)
PEBBLE_WIRE_FIELDS(Unsubscribe, m.channel)
PEBBLE_WIRE_FIELDS(Publish, m.channel, m.text)
PEBBLE_WIRE_FIELDS(SendPrivate, m.to, m.text)
PEBBLE_WIRE_FIELDS(SetStatus, m.status)
PEBBLE_WIRE_FIELDS(Follow, m.players)
PEBBLE_WIRE_FIELDS(Unfollow, m.players)

PEBBLE_WIRE_FIELDS(Authenticated, m.ok, m.reason, m.playerId)
PEBBLE_WIRE_EMPTY(LobbyJoined)
PEBBLE_WIRE_FIELDS(RoomList, m.rooms)
PEBBLE_WIRE_FIELDS(Refused, m.request, m.reason)
PEBBLE_WIRE_FIELDS(RoomJoined, m.answer, m.actor, m.masterActor, m.players, m.properties)
PEBBLE_WIRE_FIELDS(RealtimeEvent, m.code, m.content, m.senderActor)
PEBBLE_WIRE_FIELDS(RemoteCall, m.name, m.argument, m.senderActor)
PEBBLE_WIRE_FIELDS(PlayerJoined, m.player)
PEBBLE_WIRE_FIELDS(PlayerLeft, m.player)
PEBBLE_WIRE_FIELDS(MasterChanged, m.master)
PEBBLE_WIRE_FIELDS(PropertyChanged, m.actor, m.key, m.value)
PEBBLE_WIRE_FIELDS(ChannelMessage, m.channel, m.sender, m.text)
PEBBLE_WIRE_FIELDS(PrivateMessage, m.sender, m.text)
PEBBLE_WIRE_FIELDS(StatusUpdate, m.player, m.status)
PEBBLE_WIRE_FIELDS(Subscribed, m.channel)
PEBBLE_WIRE_FIELDS(EventRefusal, m.code, m.refusal, m.reason)

#undef PEBBLE_WIRE_FIELDS
#undef PEBBLE_WIRE_EMPTY

template <class Variant>
std::string encodeVariant(const Variant& message) {
    Writer w;
    // One byte of tag leaves room for 256 alternatives.
    w.u8(static_cast<std::uint8_t>(message.index()));
    std::visit([&](const auto& m) { put(w, m); }, message);
    return w.take();
}

// Turns the tag, known only at run time, into a type: tryOne is called with each index in turn
// until one equals the tag, and that alternative is then read.
template <class Variant, std::size_t... I>
std::optional<Variant> decodeAt(Reader& r, std::size_t tag, std::index_sequence<I...>) {
    std::optional<Variant> out;
    const auto tryOne = [&](auto index) {
        if (tag != index) return false;
        std::variant_alternative_t<index, Variant> m{};
        // Bytes left over count as a failure, just as missing ones do.
        if (get(r, m) && r.finished()) out = std::move(m);
        // True means the tag was matched, not that the read succeeded; it ends the search, and out
        // stays empty after a failed read.
        return true;
    };
    (tryOne(std::integral_constant<std::size_t, I>{}) || ...);
    return out;
}

template <class Variant>
std::optional<Variant> decodeVariant(std::string_view bytes) {
    Reader r(bytes);
    std::uint8_t tag = 0;
    // Empty input and a tag past the last alternative end here, so decodeAt always finds its type.
    if (!r.u8(tag) || tag >= std::variant_size_v<Variant>) return std::nullopt;
    return decodeAt<Variant>(r, tag, std::make_index_sequence<std::variant_size_v<Variant>>{});
}

}  // namespace

std::string RoomWire::encode(const ClientMessage& message) { return encodeVariant(message); }
std::string RoomWire::encode(const ServerMessage& message) { return encodeVariant(message); }
// Both directions number their messages from 0, so the bytes do not tell which side sent them; the
// caller must pick the matching decoder.
std::optional<ClientMessage> RoomWire::decodeClient(std::string_view bytes) {
    return decodeVariant<ClientMessage>(bytes);
}
std::optional<ServerMessage> RoomWire::decodeServer(std::string_view bytes) {
    return decodeVariant<ServerMessage>(bytes);
}

ServerMessage RoomWire::toMessage(const Delivery& delivery) {
    // The named return type gives visit one result type for all alternatives. Each of them must be
    // convertible to ServerMessage, or this does not compile.
    return std::visit([](const auto& d) -> ServerMessage { return d; }, delivery);
}

ServerMessage RoomWire::toMessage(const ChatDelivery& delivery) {
    return std::visit([](const auto& d) -> ServerMessage { return d; }, delivery);
}

// The names stand in the order of ClientMessage's alternatives. A name too many does not compile,
// but one too few does and leaves a null pointer at the end, so a new message needs its name at
// the same position.
const char* RoomWire::nameOf(const ClientMessage& message) {
    static constexpr std::array<const char*, std::variant_size_v<ClientMessage>> kNames{
        "authenticate",       "join lobby",  "room list",       "create room",        "join room",
        "join random room",   "leave room",  "set room open",   "set room visible",   "set room property",
        "set actor property", "event",       "remote call",     "background timeout", "subscribe",
        "unsubscribe",        "publish",     "private message", "set status",         "follow",
        "unfollow",           "event to all"};
    return kNames[message.index()];
}

}  // namespace platform
