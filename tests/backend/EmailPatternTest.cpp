#include <gtest/gtest.h>

#include <string>

#include "backend/EmailPattern.hpp"
#include "backend/SignupScript.hpp"

namespace {

using backend::EmailPattern;

TEST(EmailPatternTest, AcceptsTheAddressShapesTheFormsAllow) {
    struct Case {
        std::string text;
        bool matches;
    };
    const Case cases[] = {
        {"ria@mail.test", true},
        {"ria.full.k@mail.co.in", true},  // dotted local part, dotted domain
        {"r@mail.com", true},             // one letter
        {"7@mail.com", false},            // one character that is not a letter
        {"r7@mail.com", true},            // two word characters
        {"ria-k_2@mail.com", true},
        {"ria@192.168.0.1", true},  // IPv4 domain
        {"ria@256.1.1.1", false},   // not a dotted quad of bytes
        {"ria@10.0.0", false},
        {"ria@mail.io", true},  // top-level domain of 2..4 letters
        {"ria@mail.info", true},
        {"ria@mail.museum", false},  // ... not 5
        {"ria@mail.c", false},
        {"ria@mail.c0m", false},
        {"ria@localhost", false},
        {"ria@x.com", false},     // a label needs two characters before its dot
        {"ria.mail.com", false},  // missing @
        {"ria@@mail.com", false},
        {"@mail.com", false},
        {"ria@", false},
        {"ria..k@mail.com", false},
        {".ria@mail.com", false},
        {"ria full@mail.com", false},  // spaces
        {" ria@mail.com", false},
        {"ria@mail.com ", false},
        {"ria@mail.com\nx@mail.com", false},  // anchors hold the whole text, not one line
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EmailPattern::matches(c.text), c.matches) << '"' << c.text << '"';
        EXPECT_EQ(backend::SignupScript::validateEmail(c.text), c.matches) << '"' << c.text << '"';
    }
}

TEST(EmailPatternTest, OverLongTextIsRefusedWithoutRunningTheRegex) {
    const std::string domain = "@mail.com";
    const std::string longest(EmailPattern::kMaxLength - domain.size(), 'a');
    EXPECT_TRUE(EmailPattern::matches(longest + domain));
    EXPECT_FALSE(EmailPattern::matches("a" + longest + domain));
    // Typed or pasted text of any size must not exhaust the stack.
    EXPECT_FALSE(EmailPattern::matches(std::string(1'000'000, 'a') + domain));
    EXPECT_FALSE(EmailPattern::matches(std::string(1'000'000, '.')));
}

}  // namespace
