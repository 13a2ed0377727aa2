/*
 * Tests the transport-independent part of a realtime client: which sends are let through and how
 * incoming events and calls reach listeners. A recording subclass stands in for the transport; its
 * `joined` flag decides whether the client counts as being in a room, and its lists show what
 * passed the base class checks. Incoming traffic is simulated by calling the deliver methods
 * directly. The fixture collects log lines of Warn and above, so tests can tell a silent refusal
 * from a reported one.
 */
#include "platform/realtime/RealtimeClient.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.hpp"

using platform::EventContent;
using platform::Log;
using platform::LogLevel;
using platform::RealtimeClient;
using platform::RealtimeEvent;
using platform::RemoteCall;

namespace {

// A transport that records what it was asked to send.
class RecordingRoom : public RealtimeClient {
public:
    bool joined = false;
    std::vector<int> sentCodes;
    std::vector<std::string> sentCalls;

    bool inRoom() const override { return joined; }

protected:
    // Runs only once raiseEvent has accepted the event, so an empty list proves that a refusal
    // came before the transport.
    void sendEvent(int code, const EventContent&, platform::Audience) override { sentCodes.push_back(code); }
    void sendCall(const std::string& name, const EventContent&, bool buffered) override {
        sentCalls.push_back(name + (buffered ? " (buffered)" : ""));
    }
};

class RealtimeClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setConsole(false);
        sink_ = Log::addSink([this](LogLevel level, std::string_view, std::string_view message) {
            if (level >= LogLevel::Warn) warnings.emplace_back(message);
        });
    }
    void TearDown() override {
        Log::removeSink(sink_);
        Log::setConsole(true);
    }

    RecordingRoom room;
    std::vector<std::string> warnings;

private:
    int sink_ = 0;
};

}  // namespace

TEST_F(RealtimeClientTest, NothingIsSentOutsideARoom) {
    EXPECT_FALSE(room.raiseEvent(1, std::int32_t{5}));
    EXPECT_FALSE(room.callRemote("Chat", std::string("hi"), false));
    EXPECT_TRUE(room.sentCodes.empty());
    EXPECT_TRUE(room.sentCalls.empty());
    // Matches on one phone send like this all the time: it is not worth a warning.
    EXPECT_TRUE(warnings.empty());

    // The base class works without a transport: it is never in a room and refuses to send.
    RealtimeClient plain;
    EXPECT_FALSE(plain.inRoom());
    EXPECT_FALSE(plain.raiseEvent(1, {}));
}

TEST_F(RealtimeClientTest, EventCodesOutside0To199AreRefused) {
    // With the room joined, a refusal below can only come from the code.
    room.joined = true;
    struct Case {
        int code;
        bool sent;
    };
    // Takes both edges of the range and their outside neighbours: 0 and 199 pass, -1 and 200 do
    // not.
    for (const Case c : {Case{0, true}, Case{199, true}, Case{200, false}, Case{-1, false}, Case{255, false}}) {
        SCOPED_TRACE(c.code);
        warnings.clear();
        EXPECT_EQ(room.raiseEvent(c.code, true), c.sent);
        // Unlike sending outside a room, a bad code is a caller's mistake and earns exactly one
        // warning.
        EXPECT_EQ(warnings.size(), c.sent ? 0u : 1u);
    }
    EXPECT_EQ(room.sentCodes, (std::vector<int>{0, 199}));
    EXPECT_TRUE(room.callRemote("Ready", {}, true));
    EXPECT_EQ(room.sentCalls, std::vector<std::string>{"Ready (buffered)"});
}

TEST_F(RealtimeClientTest, EventAndCallListenersHearOnlyTheirKind) {
    std::vector<std::string> heard;
    room.addEventListener([&](const RealtimeEvent& e) { heard.push_back("event " + std::to_string(e.code)); });
    room.addCallListener([&](const RemoteCall& c) { heard.push_back("call " + c.name); });
    room.deliverEvent({7, std::int32_t{1}, 2});
    room.deliverCall({"Roll", {}, 2});
    EXPECT_EQ(heard, (std::vector<std::string>{"event 7", "call Roll"}));
}

TEST_F(RealtimeClientTest, ListenersMayRemoveThemselvesOrOthersAndAddNewOnesWhileCalled) {
    std::vector<std::string> heard;
    int self = 0, victim = 0;
    // Captured by reference, since addEventListener returns the id only after the lambda has been
    // built.
    self = room.addEventListener([&](const RealtimeEvent&) {
        heard.push_back("self");
        room.removeListener(self);
    });
    room.addEventListener([&](const RealtimeEvent&) {
        heard.push_back("remover");
        // The victim is registered later and has not had its turn, so removing it here must keep
        // it from hearing even the delivery in progress.
        room.removeListener(victim);
        room.addEventListener([&](const RealtimeEvent&) { heard.push_back("added"); });
    });
    victim = room.addEventListener([&](const RealtimeEvent&) { heard.push_back("victim"); });

    room.deliverEvent({});
    EXPECT_EQ(heard, (std::vector<std::string>{"self", "remover"}))
        << "a listener removed during a delivery hears nothing more, one added hears the next";
    heard.clear();
    // Now "self" and "victim" are gone. The remover runs, removes an id that no longer exists and
    // adds another listener, which has to wait; the one added last time is heard once.
    room.deliverEvent({});
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", "added"}));
}
