/*
 * Checks how a JSON answer becomes plain key:value text and how values are then cut out of it by
 * position. strip drops the punctuation, GetDataValue searches the stripped text, and an answer
 * object takes the raw JSON and is asked by bare name. The odd results are expected ones, so a
 * change to the reader has to keep them.
 */
#include <gtest/gtest.h>

#include "backend/FlatAnswer.hpp"

namespace {

using backend::FlatAnswer;

TEST(FlatAnswerTest, GetDataValueCutsAtTheNextCommaAndCopesWithMissingKeys) {
    struct Case {
        const char* data;
        const char* key;
        const char* expected;
    };
    // For the missing "coins:", 6 characters long, reading starts at index 5 of "message:abc", its
    // second "g", and runs to the comma, giving "ge:abc".
    const Case cases[] = {
        {"message:Login Successfull,status:True", "message:", "Login Successfull"},
        {"message:Login Successfull,status:True", "status:", "True"},  // last value runs to the end
        {"fullname:Doe, Jane,status:True", "fullname:", "Doe"},        // a comma inside a value cuts it
        {"status:,message:x", "status:", ""},
        {"payment_status:False,status:True", "status:", "False"},  // the first occurrence wins
        {"message:abc,status:True", "coins:", "ge:abc"},           // missing: from (key length - 1)
        {"ab", "missingkey:", ""},                                 // missing, past the end
        {"", "status:", ""},
        {"a:1,b:2", "", "a:1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlatAnswer::GetDataValue(c.data, c.key), c.expected) << c.data << " / " << c.key;
}

TEST(FlatAnswerTest, StripRemovesBracesQuotesAndTheChosenBrackets) {
    const char* answer = R"({"result_push":[{"status":"True","games":[1,2]}]})";
    // Without brackets, the comma inside the list looks like one between members, so GetDataValue
    // would cut "games:" to "1".
    EXPECT_EQ(FlatAnswer::strip(answer), "result_push:status:True,games:1,2");
    EXPECT_EQ(FlatAnswer::strip(answer, FlatAnswer::Brackets::Keep), "result_push:[status:True,games:[1,2]]");
    EXPECT_EQ(FlatAnswer::strip(answer, FlatAnswer::Brackets::KeepOpening), "result_push:[status:True,games:[1,2");
}

TEST(FlatAnswerTest, ValueReadsNestedAnswersByName) {
    const FlatAnswer answer(R"({"message":"Login Successfull","result_push":[{"uid":"17","coins":"250.5"}]})");
    EXPECT_EQ(answer.value("message"), "Login Successfull");
    EXPECT_EQ(answer.value("uid"), "17");
    EXPECT_EQ(answer.value("coins"), "250.5");
    // Kept brackets stay in the value.
    const FlatAnswer kept(R"({"status":["True"]})", FlatAnswer::Brackets::KeepOpening);
    EXPECT_EQ(kept.value("status"), "[True");
}

}  // namespace
