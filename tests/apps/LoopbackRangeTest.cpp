// The phones' address blocks: what a run may be given, and the addresses its phones take.
#include <gtest/gtest.h>

#include "apps/sim/LoopbackRange.hpp"

namespace {

using apps::LoopbackRange;

TEST(LoopbackRange, RefusesAnythingButALoopbackPrefix) {
    for (const char* text : {"", "127.0.5.0", "127.0.5.0/", "127.0.5.0/33", "127.0.5.0/24x", "127.0.5/24",
                             "127.0.5.0.0/24", "127.0.256.0/24", "127.0.5.-0/24", "10.0.5.0/24", "0.0.0.0/0",
                             "126.0.0.0/7", "127.0.5.1/24", "127.0.5.128/24"})
        EXPECT_FALSE(LoopbackRange::parse(text)) << text;
}

TEST(LoopbackRange, EachPhoneTakesTheNextAddressAfterTheBlocksFirst) {
    const auto block = LoopbackRange::parse("127.0.5.0/24");
    ASSERT_TRUE(block);
    // A /24 has 256 addresses and the first is never handed out, which leaves 255.
    EXPECT_EQ(block->size(), 255u);
    EXPECT_EQ(block->address(0), "127.0.5.1");
    EXPECT_EQ(block->address(254), "127.0.5.255");

    const auto wide = LoopbackRange::parse("127.0.0.0/8");
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size(), (1u << 24) - 1);
    // Index 256 is 257 past the block's first address, and 257 = 1 * 256 + 1, so the carry goes
    // into the third number.
    EXPECT_EQ(wide->address(256), "127.0.1.1");

    const auto one = LoopbackRange::parse("127.9.9.8/31");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 1u);
    EXPECT_EQ(one->address(0), "127.9.9.9");
    // The single address is the block's first, so no phone fits.
    EXPECT_EQ(LoopbackRange::parse("127.9.9.9/32")->size(), 0u);
}

}  // namespace
