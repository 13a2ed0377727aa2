#include <gtest/gtest.h>

#include "platform/web/PercentEncoding.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

TEST(WebFormTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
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
    form.add("user_id", "17").addDecimal("amount", 12.5f).add("table_id", 3).add("note", "a b&c");
    EXPECT_EQ(form.encoded(), "user_id=17&amount=12.5&table_id=3&note=a%20b%26c");

    struct Case {
        float value;
        const char* text;
    };
    for (const auto& c : {Case{10.0f, "10"}, Case{12.5f, "12.5"}, Case{0.1f, "0.1"}, Case{1234567.0f, "1234567"},
                          Case{-3.25f, "-3.25"}}) {
        platform::WebForm one;
        one.addDecimal("amount", c.value);
        EXPECT_EQ(one.fields().front().second, c.text);
    }
    EXPECT_EQ(platform::WebForm().encoded(), "");
}

TEST(WebFormTest, LoggedUrlsLeaveOutTheQuery) {
    auto request = platform::WebRequest::get("http://h/quillfen/api/register_user.php?password=hunter2");
    EXPECT_EQ(request->urlForLog(), "http://h/quillfen/api/register_user.php?...");
    EXPECT_EQ(platform::WebRequest::get("http://h/a")->urlForLog(), "http://h/a");
}

}  // namespace
