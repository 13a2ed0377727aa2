/*
 * Checks that stored notifications, sessions and reset mails do not pile up. The database tests
 * move the fixture's `now` forward instead of waiting and count the rows left in a table, while
 * the mail test sets back the write times of real files. In each case the test sets off the
 * clean-up with the next ordinary write or login.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "BackendFixture.hpp"
#include "server/store/OutboxMailSender.hpp"

using testing_support::BackendFixture;

namespace {

class BackendStorageTest : public BackendFixture {
protected:
    // Counts through a store of its own, so the figure comes from the database and not from a
    // reply. The table name is joined into the text because an SQL parameter cannot stand for a
    // table; pass fixed names only.
    std::int64_t rows(const char* table) {
        server::Store store(operatorOptions());
        auto query = store.db().prepare(std::string("SELECT COUNT(*) FROM ") + table);
        query.step();
        return query.integer(0);
    }
};

TEST_F(BackendStorageTest, NotificationsAreShortAndAFewAMinutePerPlayer) {
    const auto ned = newPlayer("ned");
    const auto oda = newPlayer("oda");
    const auto notify = [&](const testing_support::Reply& who, const std::string& message) {
        return post("/public/api/test-notification", "title=Hi&message=" + message, who.field("token"))
            .field("message");
    };
    EXPECT_EQ(notify(ned, std::string(4000, 'x')), "A field is too long");
    // All five pass, so the overlong message before them did not use up a turn.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(notify(ned, "spin"), "Notification stored") << i;
    EXPECT_EQ(notify(ned, "spin"), "Too many notifications. Please try again later");
    EXPECT_EQ(notify(oda, "spin"), "Notification stored") << "another player has a rate of his own";
    now += 61;
    EXPECT_EQ(notify(ned, "spin"), "Notification stored");
    // Five and one from ned plus one from oda; the two refused messages left no row.
    EXPECT_EQ(rows("notifications"), 7);
    // A week on the relay has had its chance: the old ones go as new ones come.
    now += 7 * 24 * 3600 + 1;
    EXPECT_EQ(notify(ned, "spin"), "Notification stored");
    // All seven earlier rows are now over a week old, oda's among them, so only the new one
    // remains.
    EXPECT_EQ(rows("notifications"), 1);
}

TEST_F(BackendStorageTest, ExpiredSessionsAreSweptAtTheNextLogin) {
    newPlayer("pat");
    newPlayer("quin");
    EXPECT_EQ(rows("sessions"), 2);
    // One second past thirty days. Pat's login clears both old sessions, quin's too, and adds its
    // own: 2 - 2 + 1 = 1.
    now += 30 * 24 * 3600 + 1;
    EXPECT_EQ(post("/public/api/login", "username=pat&password=secretpat").field("status"), "True");
    EXPECT_EQ(rows("sessions"), 1);
}

TEST(OutboxMailSenderTest, AMailWhoseCodeHasExpiredIsRemovedWhenTheNextIsWritten) {
    namespace fs = std::filesystem;
    // The process id keeps runs side by side out of each other's folder.
    const auto outbox = fs::temp_directory_path() / ("pebble-outbox-sweep-" + std::to_string(::getpid()));
    fs::remove_all(outbox);
    server::OutboxMailSender sender(outbox);
    const auto old = outbox / "old.mail";
    const auto recent = outbox / "recent.mail";
    std::ofstream(old) << "To: a\n";
    std::ofstream(recent) << "To: b\n";
    // The two ages lie on either side of the limit, with enough room that a slow run does not
    // carry the recent mail over it.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::minutes(16));
    fs::last_write_time(recent, fs::file_time_type::clock::now() - std::chrono::minutes(14));
    sender.sendResetCode("c@mail.test", "123456");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(recent));
    int mails = 0;
    for (const auto& entry : fs::directory_iterator(outbox)) mails += entry.path().extension() == ".mail";
    // recent.mail and the one just written.
    EXPECT_EQ(mails, 2);
    fs::remove_all(outbox);
}

}  // namespace
