/*
 * Turns what the room service delivers into short lines of text, so that a test can compare whole
 * message lists as strings, and gathers log warnings while a test runs. describeAll passes each
 * delivery to describe, which picks the wording by the type it holds and leaves event contents to
 * describeContent. LogCapture works through its lifetime on the shared log: the constructor
 * silences the console and adds a sink, the destructor removes the sink and turns the console on.
 */
#pragma once
// Log capture and a readable form of room deliveries for the room service tests.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Log.hpp"
#include "server/rooms/RoomMessages.hpp"

namespace testing_support {

inline std::string describeContent(const platform::EventContent& content) {
    struct Describe {
        std::string operator()(std::monostate) const { return "-"; }
        std::string operator()(std::int32_t n) const { return std::to_string(n); }
        // The quotes keep text apart from numbers: the string 1 prints as "1" with its quotes, the
        // number as a bare 1. Quotes inside the text are not escaped.
        std::string operator()(const std::string& s) const { return '"' + s + '"'; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
    };
    return std::visit(Describe{}, content);
}

// "joined table as 2 (master 1)", "event 5 1 from 1", "call Chat "hi" from 2", ...
inline std::string describe(const server::Delivery& delivery) {
    struct Describe {
        std::string operator()(const server::RoomJoined& j) const {
            // A refused join yields its reason alone; the actor numbers are left out of the line.
            if (!j.answer.joined) return "refused: " + j.answer.reason;
            return "joined " + j.answer.room + " as " + std::to_string(j.actor) + " (master " +
                   std::to_string(j.masterActor) + ")";
        }
        std::string operator()(const platform::RealtimeEvent& e) const {
            return "event " + std::to_string(e.code) + " " + describeContent(e.content) + " from " +
                   std::to_string(e.senderActor);
        }
        std::string operator()(const platform::RemoteCall& c) const {
            return "call " + c.name + " " + describeContent(c.argument) + " from " + std::to_string(c.senderActor);
        }
        std::string operator()(const server::PlayerJoined& p) const {
            return "entered " + std::to_string(p.player.actor) + " " + p.player.nickname;
        }
        std::string operator()(const server::PlayerLeft& p) const {
            return "left " + std::to_string(p.player.actor) + " " + p.player.nickname;
        }
        std::string operator()(const server::MasterChanged& m) const {
            return "master " + std::to_string(m.master.actor);
        }
        std::string operator()(const server::PropertyChanged& p) const {
            return "property " + std::to_string(p.actor) + " " + p.key + "=" + p.value;
        }
        std::string operator()(const platform::EventRefusal& r) const {
            return "refused " + std::to_string(r.code) + " (" + std::to_string(r.refusal) + "): " + r.reason;
        }
    };
    // There is no catch-all overload, so a delivery type that no overload accepts stops the build
    // here.
    return std::visit(Describe{}, delivery);
}

inline std::vector<std::string> describeAll(const std::vector<server::Delivery>& deliveries) {
    std::vector<std::string> out;
    for (const auto& d : deliveries) out.push_back(describe(d));
    return out;
}

using Lines = std::vector<std::string>;

// Keeps the console quiet and collects warnings and errors.
class LogCapture {
public:
    LogCapture() {
        platform::Log::setConsole(false);
        // The sink keeps a pointer to this object and copies each message it takes, since a
        // string_view need not outlive the call.
        sink_ = platform::Log::addSink([this](platform::LogLevel level, std::string_view, std::string_view message) {
            if (level >= platform::LogLevel::Warn) warnings.emplace_back(message);
        });
    }
    ~LogCapture() {
        platform::Log::removeSink(sink_);
        platform::Log::setConsole(true);
    }
    // A copy would remove the same sink a second time, while the sink would still write to the
    // first object.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    Lines warnings;

private:
    int sink_ = 0;
};

}  // namespace testing_support
