/*
 * Checks the reader that really parses the JSON. A value is reached as a top-level field, as a
 * member of the first result_push entry, or by array name and index, and comes back as optional
 * text. Missing members and bad indexes answer nothing, while only text that is not JSON makes
 * parse itself fail.
 */
#include <gtest/gtest.h>

#include "backend/JsonAnswer.hpp"

namespace {

using backend::JsonAnswer;

TEST(JsonAnswerTest, ValuesReadAsTextWhateverTheirJsonType) {
    const auto answer = JsonAnswer::parse(
        R"({"result_push":[{"status":true,"off":false,"coins":250,"fee":12.5,"whole":10.0,"name":"Ann","pic":null,"list":[1]}]})");
    ASSERT_TRUE(answer);
    // A JSON true reads as "True", the spelling that text answers carry, so callers can compare
    // both kinds alike.
    EXPECT_EQ(answer->record("status"), "True");
    EXPECT_EQ(answer->record("off"), "False");
    EXPECT_EQ(answer->record("coins"), "250");
    EXPECT_EQ(answer->record("fee"), "12.5");
    // A whole number loses its fraction, so 10.0 reads as "10" while 12.5 stays as it is.
    EXPECT_EQ(answer->record("whole"), "10");
    EXPECT_EQ(answer->record("name"), "Ann");
    EXPECT_EQ(answer->record("pic"), std::nullopt) << "a null reads like a missing member";
    EXPECT_EQ(answer->record("list"), std::nullopt);  // not a text
}

TEST(JsonAnswerTest, ArraysAreReadByElementAndMissingMembersAnswerNothing) {
    const auto answer = JsonAnswer::parse(R"({"result_push":[{"table_id":"1","betting value ":"10"},
                                                             {"table_id":"2","betting value ":"50"}],
                                              "result":[{"amount":"99","coins":"1000"}],
                                              "status":"true"})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->resultPushCount(), 2u);
    EXPECT_EQ(answer->resultPush(1, "table_id"), "2");
    EXPECT_EQ(answer->resultPush(1, "betting value "), "50");
    EXPECT_EQ(answer->resultPush(0, "betting value"), std::nullopt);  // the trailing space matters
    // Two entries have the indexes 0 and 1, so 2 is just past the end.
    EXPECT_EQ(answer->resultPush(2, "table_id"), std::nullopt);
    EXPECT_EQ(answer->element("result", 0, "coins"), "1000");
    EXPECT_EQ(answer->count("result"), 1u);
    // This one is a JSON text, so it keeps its lower case, unlike a JSON true.
    EXPECT_EQ(answer->field("status"), "true");
    EXPECT_EQ(answer->field("message"), std::nullopt);
    // The member exists but is not an array, so it counts as having no elements.
    EXPECT_EQ(answer->count("status"), 0u);
}

TEST(JsonAnswerTest, SignupErrorsAndUnreadableAnswers) {
    const auto failed = JsonAnswer::parse(R"({"errors":["The username has already been taken."]})");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->firstError(), "The username has already been taken.");
    EXPECT_EQ(failed->record("message"), std::nullopt);

    // An empty body, a proxy's HTML page, JSON cut off midway and flat text all give no answer
    // object, so callers must test the result before reading it.
    for (const char* text : {"", "<html>502 Bad Gateway</html>", "{\"result_push\":[", "message:ok"})
        EXPECT_FALSE(JsonAnswer::parse(text)) << text;
    // A top level that is not an object reads nothing, without failing.
    const auto list = JsonAnswer::parse("[1,2]");
    // Valid JSON, so parse succeeds and only the lookups come back empty.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->field("status"), std::nullopt);
    EXPECT_EQ(list->resultPushCount(), 0u);
    EXPECT_EQ(list->firstError(), std::nullopt);
}

}  // namespace
