#include "server/rooms/RoomMatch.hpp"

#include <algorithm>
#include <charconv>

#include "platform/Log.hpp"

namespace server {

using platform::cat;
namespace rules = match::rules;

namespace {

constexpr int kDiceRolled = 50;
constexpr int kPawnMoved = 51;
constexpr int kTurnPassed = 172;

// Plain decimal integers joined by ";", exactly `count` of them.
std::optional<std::vector<int>> integers(const platform::EventContent& content, std::size_t count) {
    const auto* text = std::get_if<std::string>(&content);
    if (!text) return std::nullopt;
    std::vector<int> out;
    std::string_view rest = *text;
    while (out.size() < count) {
        const auto end = rest.find(';');
        const std::string_view field = rest.substr(0, end);
        int value = 0;
        const auto [at, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || error != std::errc{} || at != field.data() + field.size()) return std::nullopt;
        out.push_back(value);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (out.size() != count || rest.find(';') != std::string_view::npos) return std::nullopt;
    return out;
}

std::optional<rules::Mode> modeOf(const PropertyMap& properties) {
    const auto m = properties.find("m");
    if (m == properties.end()) return std::nullopt;
    for (const auto& [name, mode] : {std::pair{"Classic", rules::Mode::Classic}, std::pair{"Master", rules::Mode::Master},
                                     std::pair{"Quick", rules::Mode::Quick}})
        if (m->second.rfind(name, 0) == 0) return mode;
    return std::nullopt;
}

}  // namespace

std::optional<RoomMatch> RoomMatch::start(std::string room, std::string matchId, std::vector<std::string> playerIds,
                                          const PropertyMap& properties, std::string* whyNot) {
    const auto mode = modeOf(properties);
    if (!mode) {
        *whyNot = "the room names no rule set";
        return std::nullopt;
    }
    if (playerIds.size() != 2 && playerIds.size() != 4) {
        *whyNot = cat(playerIds.size(), " people are not a table of two or four");
        return std::nullopt;
    }
    rules::MatchSetup setup;
    setup.mode = *mode;
    setup.seats = static_cast<int>(playerIds.size());
    if (const auto fp = properties.find("fp"); fp != properties.end()) {
        int first = 0;
        const auto [at, error] = std::from_chars(fp->second.data(), fp->second.data() + fp->second.size(), first);
        if (error == std::errc{} && at == fp->second.data() + fp->second.size() && first >= 0 && first < setup.seats)
            setup.firstSeat = first;
    }
    std::sort(playerIds.begin(), playerIds.end());
    return RoomMatch(std::move(room), std::move(matchId), std::move(playerIds), setup);
}

RoomMatch::RoomMatch(std::string room, std::string matchId, std::vector<std::string> seats,
                     const rules::MatchSetup& setup)
    : room_(std::move(room)), matchId_(std::move(matchId)), seats_(std::move(seats)), referee_(setup) {}

int RoomMatch::seatOf(const std::string& playerId) const {
    const auto it = std::find(seats_.begin(), seats_.end(), playerId);
    return it == seats_.end() ? -1 : static_cast<int>(it - seats_.begin());
}

std::optional<std::string> RoomMatch::check(const std::string& sender, int code, const platform::EventContent& content) {
    if (code != kDiceRolled && code != kPawnMoved && code != kTurnPassed) return std::nullopt;
    const int own = seatOf(sender);
    if (own < 0) return "the sender has no seat in this match";
    if (code == kTurnPassed) {
        // Any phone may hand on the turn of an absent player; the referee checks whose turn it is.
        const auto* seat = std::get_if<std::int32_t>(&content);
        if (!seat) return "a hand-over names its seat as an integer";
        if (const auto refusal = referee_.passTurn(*seat); refusal != rules::Refusal::None) return rules::describe(refusal);
        log_.push_back(cat("seat ", *seat, " passes"));
        return std::nullopt;
    }
    const auto fields = integers(content, code == kDiceRolled ? 2 : 3);
    if (!fields) return "the content is not the message's fields";
    if (code == kDiceRolled) {
        const int value = (*fields)[0], seat = (*fields)[1];
        if (seat != own) return "a phone rolls only for its own seat";
        if (const auto v = referee_.roll(seat, value); v.refusal != rules::Refusal::None) return rules::describe(v.refusal);
        log_.push_back(cat("seat ", seat, " rolls ", value));
        return std::nullopt;
    }
    const int pawn = (*fields)[0], seat = (*fields)[1], roll = (*fields)[2];
    if (seat != own) return "a phone moves only its own pawns";
    if (const auto v = referee_.move(seat, pawn, roll); v.refusal != rules::Refusal::None) return rules::describe(v.refusal);
    log_.push_back(cat("seat ", seat, " moves pawn ", pawn, " by ", roll));
    return std::nullopt;
}

void RoomMatch::leave(const std::string& playerId) {
    const int seat = seatOf(playerId);
    if (seat < 0 || over()) return;
    referee_.leave(seat);
    log_.push_back(cat("seat ", seat, " leaves"));
}

MatchResult RoomMatch::result() const {
    const auto decided = referee_.result();
    MatchResult r{room_, matchId_, decided.draw, {}};
    for (int seat = 0; seat < static_cast<int>(seats_.size()); ++seat)
        r.seats.push_back({seats_[static_cast<std::size_t>(seat)], decided.draw ? 0 : decided.placings.placeOf(seat)});
    return r;
}

}  // namespace server
