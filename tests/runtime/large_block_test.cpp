// Large blocks: where they start, that all of them may be written, and that
// blocks in use never overlap.
#include "runtime/memory/large_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

} // namespace

TEST(LargeBlock, WholeBlockIsWritableAndLargeOnesStartOnAHugePage)
{
    struct Case {
        std::size_t bytes;
        bool startsOnHugePage;
    };
    const std::vector<Case> cases = {
        {1, false},
        {64 * kKiB, false},
        {512 * kKiB - 1, false},
        {512 * kKiB, true},
        {2 * kMiB, true},
        {4 * kMiB + 2 * kKiB, true}, // a short tail beyond whole huge pages
        {5 * kMiB + 700 * kKiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto* block = static_cast<unsigned char*>(runtime::allocateLargeBlock(c.bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 0xA5, c.bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[c.bytes - 1], 0xA5);
        if (runtime::kLargeBlocksMapped && c.startsOnHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (2 * kMiB), 0u);
        }
        runtime::releaseLargeBlock(block, c.bytes);
    }
    runtime::releaseLargeBlock(nullptr, 4 * kMiB); // nothing to give back
}

TEST(LargeBlock, BlocksInUseNeverShareMemory)
{
    // Blocks of a few sizes given back in turn, then as many taken at once:
    // each is a block of its own, and writing one leaves the others as they
    // were.
    const std::vector<std::size_t> sizes = {3 * kMiB, 5 * kMiB, 3 * kMiB, 600 * kKiB, 3 * kMiB, 5 * kMiB};
    for (std::size_t bytes : sizes)
        runtime::releaseLargeBlock(runtime::allocateLargeBlock(bytes), bytes);
    std::vector<unsigned char*> blocks;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        auto* block = static_cast<unsigned char*>(runtime::allocateLargeBlock(sizes[k]));
        ASSERT_NE(block, nullptr);
        std::memset(block, static_cast<int>(k + 1), sizes[k]);
        blocks.push_back(block);
    }
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(blocks[k][0], k + 1);
        EXPECT_EQ(blocks[k][sizes[k] - 1], k + 1);
        runtime::releaseLargeBlock(blocks[k], sizes[k]);
    }
}
