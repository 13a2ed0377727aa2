/*
 * Pins down a seeded random generator: equal seeds must repeat a sequence, and known seeds must
 * give fixed numbers. The other tests check ranges, where int ranges leave out the upper bound and
 * float ranges can reach it. Seeds are constants throughout, so even the statistical checks give
 * the same result on each run.
 */
#include "platform/Random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using platform::Random;

namespace {

// Takes the generator by reference and advances it, so a second call continues the sequence
// instead of repeating it.
std::vector<std::uint64_t> firstDraws(Random& random, int count) {
    std::vector<std::uint64_t> draws;
    for (int i = 0; i < count; ++i) draws.push_back(random.nextU64());
    return draws;
}

}  // namespace

TEST(RandomTest, SameSeedGivesSameSequenceAndReseedingRestartsIt) {
    Random a(42);
    Random b(42);
    Random other(43);
    const auto drawsA = firstDraws(a, 100);
    EXPECT_EQ(drawsA, firstDraws(b, 100));
    EXPECT_NE(drawsA, firstDraws(other, 100));

    // By now `a` is 100 draws in; seeding must discard that position completely.
    a.seed(42);
    EXPECT_EQ(drawsA, firstDraws(a, 100));
}

TEST(RandomTest, SequenceIsFixedAcrossBuilds) {
    // Replays depend on these exact numbers; they were checked against an independent
    // implementation of splitmix64 + xoshiro256** and Lemire's bounded draw.
    Random raw(0);
    EXPECT_EQ(raw.nextU64(), 0x99EC5F36CB75F2B4u);
    EXPECT_EQ(raw.nextU64(), 0xBF6E1F784956452Au);
    EXPECT_EQ(raw.nextU64(), 0x1A5F849D4933E6E0u);

    Random dice(2024);
    std::vector<int> rolls;
    for (int i = 0; i < 12; ++i) rolls.push_back(dice.range(1, 7));
    EXPECT_EQ(rolls, (std::vector<int>{1, 5, 1, 1, 5, 2, 3, 2, 4, 1, 5, 6}));
}

TEST(RandomTest, IntRangeStaysInsideHalfOpenBounds) {
    Random random(7);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = random.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        // Six values are possible, -3 to 2, so 2000 draws that all miss the lower bound would
        // point to a wrong range.
        sawMin |= v == -3;
    }
    EXPECT_TRUE(sawMin);

    for (int i = 0; i < 100; ++i) ASSERT_EQ(random.range(5, 6), 5);
}

TEST(RandomTest, IntRangeReturnsMinWhenEmptyOrReversed) {
    Random random(7);
    EXPECT_EQ(random.range(4, 4), 4);
    EXPECT_EQ(random.range(9, 2), 9);
}

// The span from the smallest to the largest int is 4294967295, which overflows an int, so the
// width cannot be computed in plain int arithmetic.
TEST(RandomTest, IntRangeHandlesTheWidestSpan) {
    Random random(11);
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = random.range(lo, hi);
        ASSERT_LT(v, hi);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, DieRollsAreRoughlyUniform) {
    Random random(2024);
    constexpr int draws = 60000;
    std::array<int, 6> counts{};
    for (int i = 0; i < draws; ++i) {
        const int face = random.range(1, 7);
        // These two asserts also guard the array index below: faces 1 to 6 map to slots 0 to 5.
        ASSERT_GE(face, 1);
        ASSERT_LE(face, 6);
        ++counts[face - 1];
    }
    // Expected 10000 each with a standard deviation near 91; 600 is far outside chance.
    for (int count : counts) {
        EXPECT_GT(count, 9400);
        EXPECT_LT(count, 10600);
    }
}

TEST(RandomTest, FloatRangeStaysInsideClosedBounds) {
    Random random(5);
    struct Bounds {
        float lo, hi;
    };
    // In the last pair hi - lo overflows a float to infinity, so scaling by a plain difference
    // would leave the bounds.
    for (Bounds b : {Bounds{0.f, 1.f}, Bounds{-2.5f, 7.25f}, Bounds{0.1f, 0.3f},
                     Bounds{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}}) {
        for (int i = 0; i < 5000; ++i) {
            const float v = random.range(b.lo, b.hi);
            ASSERT_GE(v, b.lo);
            ASSERT_LE(v, b.hi);
        }
    }
}

TEST(RandomTest, FloatRangeReachesBothEndsExactly) {
    // Seeds whose first draw has all 24 bits clear / all set (found by search).
    Random allClear(15115159);
    EXPECT_EQ(allClear.value(), 0.f);
    Random allSet(8280086);
    EXPECT_EQ(allSet.value(), 1.f);
    // value() used up the special draw, so the seed is set again for range() to meet it; the top
    // must be exactly 0.3f, with no rounding error.
    allSet.seed(8280086);
    EXPECT_EQ(allSet.range(0.1f, 0.3f), 0.3f);
}

TEST(RandomTest, FloatRangeReturnsMinWhenEmptyOrReversed) {
    Random random(5);
    EXPECT_EQ(random.range(2.f, 2.f), 2.f);
    EXPECT_EQ(random.range(3.f, -1.f), 3.f);
}
