#pragma once
// One player's account row as the record answers show it; money in minor units.
#include <cstdint>
#include <string>

namespace server {

struct UserRecord {
    std::int64_t id = 0;
    std::string username, fullname, dob, mobile, email;
    std::string myReferralCode, referenceCode;
    std::int64_t coins = 0, onlineAmount = 0, offlineAmount = 0;
    std::int64_t deposited = 0, winnings = 0, bonus = 0;  // coins is their sum
    std::string paytm, upi, bankName, ifscCode, account;
    std::string payoutDestination;                       // the kind saved last: paytm, upi, bank or none
    std::int64_t depositAmount = 0, withdrawAmount = 0;  // paid in through the gateway, paid out
    std::int64_t cashWon = 0;                            // the ledger's winnings
    std::string aadharFirst, aadharSecond, panPic, profilePic;
    // The profile as the player saved it: empty name and avatar -1 until he does.
    std::string displayName, gender;
    std::int64_t avatarId = -1;
};

}  // namespace server
