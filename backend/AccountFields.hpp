#pragma once
// The logged-in player's account as the record readers leave it: one set per device,
// reached as device.service<AccountFields>(), empty until a record is read and never saved.
#include <optional>
#include <string>

#include "backend/Balances.hpp"
#include "platform/Image.hpp"
#include "platform/money/Money.hpp"

namespace backend {

class JsonAnswer;

class AccountFields {
public:
    std::string Uid;                 // backend user id, sent as user_id
    std::string searchUserId;        // recipient chosen by the friend look-up
    std::string friendrefferalCode;  // the code the player shares
    platform::Money onlineAmount;
    platform::Money offlineAmount;
    std::string otp;
    std::string upiID;
    std::string bankName;
    std::string paytmNumber;
    std::string accountNumber;
    std::string bankIfscCode;
    std::string playerName;
    platform::Money cashWon;
    std::string gamesWon;
    platform::Money withdraw;
    platform::Money depositAmount;
    std::string adharcardFront;
    std::string adharcardBack;
    std::string pancard;
    platform::Sprite profilePicture;  // the downloaded profile picture, empty until one arrived
    std::string emailId;
    std::string mobileNumber;
    std::string appLink;
    std::string appVersionFromApi;
    // The name and avatar the player saved on the server: empty and none until he saves them.
    std::string displayName;
    std::optional<int> avatarId;
    // The server's three balances, once an answer named them.
    std::optional<Balances> balances;
    // The least a withdrawal may be, once the server said it.
    std::optional<platform::Money> minimumWithdrawal;

    // The version published by the server; false (nothing changed) when it is absent.
    bool readVersion(const JsonAnswer& answer);
    // Full name, contact, payout details and totals of element 0 of result_push, in that
    // order (the pictures' addresses are read when the pictures are fetched). A missing member stops the reading there:
    // the fields before it are kept.
    bool readProfile(const JsonAnswer& answer);
    // The saved name and avatar, and the three balances, apart from the rest: a record without
    // them is still whole.
    void readShownProfile(const JsonAnswer& answer);
    // What may be withdrawn: the winnings, nothing until the server named them.
    platform::Money withdrawable() const { return balances ? balances->winnings : platform::Money{}; }
    // Ids and amounts of the record: uid, reference code, online and offline amounts.
    bool readIdentity(const JsonAnswer& answer);
};

}  // namespace backend
