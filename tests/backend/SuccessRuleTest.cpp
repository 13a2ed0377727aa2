/*
 * Checks, row by row, when a server answer counts as the outcome a rule describes. A rule can test
 * the message, the status or both, and one match is enough; a side it does not test is ignored.
 */
#include <gtest/gtest.h>

#include "backend/SuccessRule.hpp"

namespace {

namespace success = backend::success;

// The first row passes on its message although the status is "False"; the third fails on both
// sides, by one missing letter and a lowercase "true".
TEST(SuccessRuleTest, MessageOrStatusMatchExactlyAndCaseSensitively) {
    struct Case {
        backend::SuccessRule test;
        const char* message;
        const char* status;
        bool passes;
    };
    const Case cases[] = {
        {success::login, "Login Successfull", "False", true},
        {success::login, "anything", "True", true},
        {success::login, "Login Successful", "true", false},
        {success::login, "login successfull", "False", false},
        {success::resetPassword, "Password changed", "true", true},
        {success::resetPassword, "Password changed", "True", false},
        {success::deduction, "", "True", true},
        {success::deduction, "True", "", false},  // a status-only test ignores the message
        {success::forgotPassword, "OTP containing mail sent.", "false", true},
        {success::forgotPassword, "", "true", true},
        {success::addWallet, "Online Amount Added Successfully", "", true},
        {success::withdrawal, "Transaction Successfully", "False", true},
        {success::amountTransferLowBalance, "Please Check Your Balance", "", true},
        {success::amountTransferLowBalance, "", "", false},  // empty texts never match an untested side
        {success::referralCodeRefused, "", "False", true},
        {success::referralHistoryEmpty, "Data not found", "", true},
    };
    // A failing row prints the rule's own texts beside the answer's, which identifies it without
    // counting rows.
    for (const auto& c : cases)
        EXPECT_EQ(c.test.passes(c.message, c.status), c.passes)
            << c.test.message() << "|" << c.test.status() << " vs " << c.message << "|" << c.status;
}

}  // namespace
