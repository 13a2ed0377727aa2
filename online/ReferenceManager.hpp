#pragma once
// The run-wide table values: the tables the backend offers with their ids, the service
// charge taken from a pot, and the date and time texts against which a table's opening
// window is read. One per device: device.service<ReferenceManager>().
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "match/rules/MatchEnd.hpp"
#include "platform/money/Money.hpp"

namespace online {

class ReferenceManager {
public:
    static constexpr int kServiceChargePercent = match::rules::kHousePercent;

    // What a start without a chosen table is told, by the table selection and the private room.
    static constexpr const char* kChooseTableFirst = "Select a table first.";

    // The pot of `players` fees less the service charge becomes the current device's stake.
    static void ChangeWinningAmountManually(platform::Money currentBettingAmount, int totalPlayers);
    // The charge is rounded up to a whole unit: a winning is never more than its share of the pot.
    static platform::Money winningFor(platform::Money bet, int players);

    // "2021-03-07" and "09:05:00" of the given moment in local time.
    static std::string GetDate(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    static std::string GetTime(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    static bool CheckDate(std::string_view requiredDate, std::string_view currentDate);
    // start < current < end, each "h:m" or "h:m:s"; false when any of them cannot be read.
    static bool CheckTime(std::string_view startTime, std::string_view endTime, std::string_view currentTime);
};

}  // namespace online
