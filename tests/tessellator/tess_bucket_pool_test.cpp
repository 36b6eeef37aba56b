/*
 * Pins down how the record pool grows, reuses memory and resets what it hands out. Records are
 * drawn with take() and put back with give(), while blockCount() shows from outside when another
 * block was made.
 */
#include "tessellator/tess_bucket_pool.h"

#include <set>

#include <gtest/gtest.h>

namespace {

// The non-zero defaults tell a properly initialised record apart from memory that was merely
// zeroed.
struct Record {
    int a = 7;
    double b = 0.5;
    Record* link = nullptr;
};

TEST(TessBucketPool, HandsOutDistinctValueInitialisedRecordsInBlocks) {
    TessBucketPool<Record> pool("Records", 4);
    EXPECT_STREQ(pool.name(), "Records");
    EXPECT_EQ(pool.blockCount(), 1u);
    std::set<Record*> seen;
    for (int i = 0; i < 3; ++i) {
        Record* r = pool.take();
        EXPECT_EQ(r->a, 7);
        EXPECT_EQ(r->link, nullptr);
        r->a = i;
        EXPECT_TRUE(seen.insert(r).second);
    }
    // Three of four taken: one free record left, so the fourth take makes a block first.
    EXPECT_EQ(pool.blockCount(), 1u);
    seen.insert(pool.take());
    EXPECT_EQ(pool.blockCount(), 2u);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(TessBucketPool, BlocksStartSmallAndDoubleUpToTheBlockSize) {
    // 32, 64, 128, 256, then 256 records a block: a small polygon's pools stay a few kilobytes.
    TessBucketPool<Record> pool("Records", 256);
    // Steps come in pairs around the running capacity of 32, 96, 224, 480 and 736 records. Taking
    // the last record of a block already adds the next block: 95 taken still means 2 blocks, 96
    // means 3.
    const struct {
        int taken;  // records taken in all
        size_t blocks;
    } steps[] = {{31, 1}, {32, 2}, {95, 2}, {96, 3}, {223, 3}, {224, 4}, {479, 4}, {480, 5}, {735, 5}, {736, 6}};
    std::set<Record*> seen;
    int taken = 0;
    for (const auto& step : steps) {
        for (; taken < step.taken; ++taken) {
            EXPECT_TRUE(seen.insert(pool.take()).second);
        }
        EXPECT_EQ(pool.blockCount(), step.blocks) << step.taken << " taken";
    }
}

TEST(TessBucketPool, AReturnedRecordIsTheNextOneTakenAndComesBackClean) {
    TessBucketPool<Record> pool("Records", 8);
    Record* first = pool.take();
    first->a = 99;
    first->link = first;
    pool.give(first);
    Record* again = pool.take();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->a, 7);
    EXPECT_EQ(again->link, nullptr);
}

TEST(TessBucketPool, RecordsOfABlockComeInAddressOrder) {
    TessBucketPool<Record> pool("Records", 16);
    Record* previous = pool.take();
    // Stops at 14 of 16 records, because neighbouring addresses are only promised inside one block
    // and the sixteenth take would add another.
    for (int i = 1; i < 14; ++i) {
        Record* r = pool.take();
        EXPECT_EQ(r, previous + 1);
        previous = r;
    }
}

}  // namespace
