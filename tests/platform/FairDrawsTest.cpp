// The draws a player can recompute with any HMAC-SHA-256 tool: roll n of a match reads
// HMAC-SHA-256(seed, "<seeds>:<n>:<block>") byte by byte, skipping the bytes that would make
// one face likelier than another.
#include "platform/fairdice/FairDraws.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using platform::FairDraws;

FairDraws::Seed countingSeed() {
    FairDraws::Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
    return seed;
}

// The expected faces come from HMAC-SHA-256 computed elsewhere, key 00 01 .. 1f:
// "ab,cd:0:0" starts 8d b1 (141 % 6 + 1 = 4; then 177 % 4 + 4 = 5), "ab,cd:1:0" starts e5
// (229 % 6 + 1 = 2), "ab,cd:53:0" starts ff 80 (255 is skipped; 128 % 6 + 1 = 3).
TEST(FairDraws, AreTheBytesOfTheHmacOfTheSeedsAndTheRollsNumber) {
    FairDraws first(countingSeed(), "ab,cd", 0);
    EXPECT_EQ(first.range(1, 7), 4);
    EXPECT_EQ(first.range(4, 8), 5);
    FairDraws second(countingSeed(), "ab,cd", 1);
    EXPECT_EQ(second.range(1, 7), 2);
    FairDraws skipping(countingSeed(), "ab,cd", 53);
    EXPECT_EQ(skipping.range(1, 7), 3) << "a byte of 252 or more would favour the low faces";
    FairDraws other(countingSeed(), "ab,ce", 0);
    EXPECT_NE(FairDraws(countingSeed(), "ab,cd", 0).range(0, 256), other.range(0, 256)) << "every seed counts";
}

TEST(FairDraws, EveryFaceComesAsOften) {
    std::array<int, 6> faces{};
    constexpr int kRolls = 60000;
    for (int n = 0; n < kRolls; ++n)
        ++faces[static_cast<std::size_t>(FairDraws(countingSeed(), "x", n).range(1, 7) - 1)];
    for (int f = 0; f < 6; ++f) EXPECT_NEAR(faces[static_cast<std::size_t>(f)], kRolls / 6.0, 400) << "face " << f + 1;
    for (int n = 0; n < 1000; ++n) {
        const float x = FairDraws(countingSeed(), "x", n).range(0.f, 10.f);
        ASSERT_GE(x, 0.f);
        ASSERT_LE(x, 10.f);
    }
}

TEST(FairDraws, TheCommitmentIsTheSeedsSha256AndASeedReadsBackFromItsHex) {
    EXPECT_EQ(FairDraws::commitment(FairDraws::Seed{}),
              "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925");
    EXPECT_EQ(FairDraws::seedFromHex(FairDraws::hex(countingSeed())), countingSeed());
    EXPECT_EQ(FairDraws::seedFromHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"),
              countingSeed());
    for (const char* bad : {"", "00", "zz0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                            "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f00"})
        EXPECT_FALSE(FairDraws::seedFromHex(bad)) << bad;
    EXPECT_NE(FairDraws::randomSeed(), FairDraws::randomSeed());
}

}  // namespace
