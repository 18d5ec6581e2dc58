/*
 * Checks a byte total that grows only while it stays within a budget and shrinks by refunds. A
 * refused charge leaves the total as it was, also when many threads charge at once.
 */
#include "Core/Utility/DecodedByteAccount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

TEST(DecodedByteAccount, ChargesOnlyWhatFitsTheBudgetAndTakesRefunds)
{
    DecodedByteAccount account(100);
    EXPECT_TRUE(account.TryCharge(60));
    // 60 + 41 would be 101, one over the budget, while the 40 below lands exactly on 100 and is
    // granted.
    EXPECT_FALSE(account.TryCharge(41));
    EXPECT_EQ(account.GetCharged(), 60u);
    EXPECT_TRUE(account.TryCharge(40));
    EXPECT_FALSE(account.TryCharge(1));
    // Sizes near the top of the range do not wrap past the check.
    EXPECT_FALSE(account.TryCharge(UINT64_MAX));
    account.Refund(70);
    EXPECT_EQ(account.GetCharged(), 30u);
    // A budget lowered under what is charged refuses everything.
    account.SetBudget(20);
    EXPECT_FALSE(account.TryCharge(1));
    // Refunding more than is charged stops at 0.
    account.Refund(1000);
    EXPECT_EQ(account.GetCharged(), 0u);
    EXPECT_TRUE(account.TryCharge(20));
}

TEST(ThreadedDecodedByteAccount, ChargesFromManyThreadsNeverPassTheBudget)
{
    constexpr uint64_t kBudget = 1000;
    DecodedByteAccount account(kBudget);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and the slots are read after join, so plain ints
    // suffice.
    std::vector<int> granted(8, 0);
    for (size_t i = 0; i < granted.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int n = 0; n < 100; ++n)
                granted[i] += account.TryCharge(3) ? 1 : 0;
        });
    }
    for (auto& thread : threads)
        thread.join();
    int total = 0;
    for (const int count : granted)
        total += count;
    // The 800 attempts ask for 2400 bytes, so the budget always runs out: 333 charges of 3 make
    // 999, and the last byte stays free.
    EXPECT_EQ(total, static_cast<int>(kBudget / 3));
    EXPECT_EQ(account.GetCharged(), kBudget / 3 * 3);
}
