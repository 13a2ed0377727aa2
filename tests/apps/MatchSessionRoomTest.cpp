// The phone's match session against the room's own match, without any network or scene: every
// phone's session asks the room for its seat's steps and applies what the room relays to the
// room's order, and every session's board stays the room's board to the end of the match.
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "match/rules/MatchEvents.hpp"
#include "matchflow/MatchSession.hpp"
#include "platform/fairdice/FairDraws.hpp"
#include "server/rooms/RoomMatch.hpp"

namespace {

namespace rules = match::rules;
using matchflow::MatchSession;
using Phase = rules::MatchReferee::Phase;

// Counts what a session refuses to apply; in a match that follows the room the count stays 0.
struct Refusals : match::MatchObserver {
    int count = 0;
    void refused(int, rules::Refusal) override { ++count; }
};

// Lives on the heap and must not move: its session keeps a reference to "told", and the session's
// callback holds a pointer to the phone. The session is declared last, so it is destroyed before
// the members it uses. "asked" holds what the session wants to tell the room until send() delivers
// it.
struct Phone {
    std::string id;
    Refusals told;
    std::deque<std::pair<int, platform::EventContent>> asked;
    std::unique_ptr<MatchSession> session;
};

struct Table {
    server::PropertyMap properties;
    std::optional<server::RoomMatch> room;
    std::vector<std::unique_ptr<Phone>> phones;
    double now = 0;
    int relayed = 0;

    Table(std::vector<std::string> people, int seats, match::MyGameMode mode) {
        const char* names[] = {"Classic", "Master", "Quick"};
        // The mode's number picks the name, so the array must keep the order of the enum. Classic
        // with two seats gives "ClassicTwoPlayer10".
        properties = {{"m", std::string(names[static_cast<int>(mode)]) + (seats == 2 ? "TwoPlayer10" : "FourPlayer10")},
                      {"fp", "1"}};
        server::RoomPolicy policy;
        policy.turnSeconds = 1e6;  // nobody's clock runs out: the phones answer at once
        platform::FairDraws::Seed seed{};
        // A fixed seed (5, 16, 27 and so on) gives the room the same share of the dice in every
        // run.
        for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i * 11 + 5);
        // True when there are fewer people than seats: one person at four seats leaves three for
        // the computer.
        const bool computers = static_cast<int>(people.size()) < seats;
        server::RoomMatch::Setup setup{"room", "match-1", people, properties, seats, computers, policy, seed, 0, false};
        std::string whyNot;
        room = server::RoomMatch::start(setup, &whyNot);
        EXPECT_TRUE(room) << whyNot;
        for (const auto& id : people) {
            auto phone = std::make_unique<Phone>();
            phone->id = id;
            MatchSession::Setup s;
            s.config.mode = mode;
            s.config.firstPlayerInGame = 1;
            // The seats come from the room, computers included, so every session numbers them as
            // the room does.
            s.ids = room->seats();
            s.localId = id;
            s.authority = MatchSession::Authority::Room;
            s.sendToRoom = [p = phone.get()](int code, const platform::EventContent& content) {
                p->asked.emplace_back(code, content);
            };
            phone->session = std::make_unique<MatchSession>(s, phone->told);
            phones.push_back(std::move(phone));
        }
    }

    void relay(const std::vector<server::RoomMatch::Relay>& relays) {
        for (const auto& r : relays) {
            ++relayed;
            // Everyone gets every relay in the same order, the phone that caused it too: a session
            // moves on by what the room relays, not by its own request.
            for (auto& p : phones) p->session->roomMessage({r.code, r.content, r.sender});
        }
    }
    // Each person taps what his turn needs: the dice, or the first pawn he may move.
    void tap(Phone& p) {
        auto& s = *p.session;
        const int seat = s.seating().localSeat();
        // Nothing is tapped while an earlier request is unanswered, so a phone never asks for the
        // same step twice.
        if (s.over() || s.awaitingRoom() || s.currentSeat() != seat) return;
        if (s.referee().phase() == Phase::AwaitingRoll) s.roll(seat);
        if (s.referee().phase() == Phase::AwaitingMove && !s.movable().empty()) s.choosePawn(seat, s.movable().pawn(0));
    }
    void send(Phone& p) {
        // The queue is tested again on each pass, so whatever a session asks while the relays are
        // applied goes out in the same call.
        while (!p.asked.empty()) {
            auto [code, content] = p.asked.front();
            p.asked.pop_front();
            const auto verdict = room->take(p.id, code, content, now);
            if (!verdict.taken()) p.session->roomRefused(code, verdict.refusal);
            relay(verdict.relays);
        }
    }

    // Plays the match out, checking after every step that each session shows the room's board.
    void play() {
        for (auto& p : phones) {
            p->session->begin();
            // Each person adds his own part to the dice: "5eed" and the first letter of his id, so
            // "5eeda" for alice.
            relay(room->take(p->id, rules::DiceSeed, std::string("5eed") + p->id.substr(0, 1), now).relays);
        }
        // The bound ends a match that is stuck, and the caller's check that the room is over then
        // fails. At 0.5 s a step the clock reaches 50,000 s at most, well below the 1,000,000 s of
        // a turn.
        for (int step = 0; step < 100000 && !room->over(); ++step) {
            now += 0.5;
            relay(room->advance(now));
            for (auto& p : phones) {
                tap(*p);
                send(*p);
                // Compared after every phone's turn, so a session that strays is caught at the
                // step where it happens, not at the end of the match.
                ASSERT_EQ(p->session->board(), room->board()) << p->id << " after " << relayed << " relays";
            }
        }
    }
};

TEST(MatchSessionAgainstTheRoom, EveryPhonesSessionFollowsTheRoomsBoardToTheSameResult) {
    struct Case {
        const char* what;
        std::vector<std::string> people;
        int seats;
        match::MyGameMode mode;
    };
    const Case cases[] = {
        {"two people, Classic", {"alice", "bob"}, 2, match::MyGameMode::Classic},
        {"four people, Master", {"alice", "bob", "carol", "dave"}, 4, match::MyGameMode::Master},
        {"one person and three computer seats the room plays, Quick", {"alice"}, 4, match::MyGameMode::Quick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table table(c.people, c.seats, c.mode);
        ASSERT_TRUE(table.room);
        // An assertion that fails inside play() returns only from play(), so it has to be passed
        // on here to stop the test.
        ASSERT_NO_FATAL_FAILURE(table.play());
        ASSERT_TRUE(table.room->over());
        const auto result = table.room->result();
        for (auto& p : table.phones) {
            EXPECT_TRUE(p->session->over()) << p->id;
            EXPECT_EQ(p->told.count, 0) << p->id << ": nothing the room relayed was refused";
            for (std::size_t s = 0; s < result.seats.size(); ++s)
                EXPECT_EQ(p->session->result().placeOf(static_cast<int>(s)), result.seats[s].placing)
                    << p->id << ", seat " << s;
        }
    }
}

}  // namespace
