#pragma once
// Where a withdrawal is paid: a Paytm wallet by its 10-digit mobile number, a UPI address
// (name@bank) or a bank account (its bank's name, IFSC code and account number). Each is
// checked as it enters and shown masked everywhere but to the operator who pays it.
#include <string>
#include <string_view>

namespace server {

class PayoutDestination {
public:
    static bool validMobile(std::string_view text);
    static bool validUpi(std::string_view text);
    static bool validBankName(std::string_view text);
    static bool validIfsc(std::string_view text);
    static bool validAccount(std::string_view text);

    // All but the last four characters hidden.
    static std::string maskTail(std::string_view text);
    // The name's first two characters and the bank: "ja***@okbank".
    static std::string maskUpi(std::string_view text);
};

}  // namespace server
