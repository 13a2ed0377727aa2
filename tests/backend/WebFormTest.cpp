/*
 * Pins the text that forms and URLs turn into: which bytes are percent-encoded, that fields keep
 * the order in which they were added, and that the log gets URLs without their query.
 */
#include <gtest/gtest.h>

#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

TEST(WebFormTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        // A std::string rather than a plain pointer, so that a row can hold a zero byte: the three
        // bytes of "a\0b" become a%00b.
        std::string value;
        const char* encoded;
    };
    const Case cases[] = {
        {"Guest1234", "Guest1234"},
        {"a-b_c.d~e", "a-b_c.d~e"},
        {"Doe, Jane", "Doe%2C%20Jane"},
        {"p&ss=w+rd?/#%", "p%26ss%3Dw%2Brd%3F%2F%23%25"},
        {"\xC3\xA9", "%C3%A9"},  // UTF-8 bytes one by one
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::percentEncode(c.value), c.encoded) << c.value;
}

TEST(WebFormTest, FieldsKeepTheirOrderAndNumbersTravelAsText) {
    platform::WebForm form;
    form.add("user_id", "17").add("amount", platform::Money::fromUnits(1250)).add("table_id", 3).add("note", "a b&c");
    EXPECT_EQ(form.encoded(), "user_id=17&amount=12.5&table_id=3&note=a%20b%26c");

    struct Case {
        // Units are hundredths, and trailing zeros are dropped: 1250 is written as 12.5 and 1000
        // as 10.
        std::int64_t units;
        const char* text;
    };
    // 123456789 units were 1234568 as a float's seven digits; the ledger books the exact text.
    for (const auto& c :
         {Case{1000, "10"}, Case{1250, "12.5"}, Case{10, "0.1"}, Case{123456789, "1234567.89"}, Case{-325, "-3.25"}}) {
        platform::WebForm one;
        one.add("amount", platform::Money::fromUnits(c.units));
        EXPECT_EQ(one.fields().front().second, c.text);
    }
    EXPECT_EQ(platform::WebForm().encoded(), "");
}

TEST(WebFormTest, LoggedUrlsLeaveOutTheQuery) {
    auto request = platform::WebRequest::get("http://h/quillfen/api/register_user.php?password=hunter2");
    // The "?..." still tells a reader that there was a query.
    EXPECT_EQ(request->urlForLog(), "http://h/quillfen/api/register_user.php?...");
    EXPECT_EQ(platform::WebRequest::get("http://h/a")->urlForLog(), "http://h/a");
}

}  // namespace
