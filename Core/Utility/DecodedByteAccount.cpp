/*
 * Keeps the charged total without a lock, through compare-exchange loops that retry with the fresh
 * total when another thread changed it.
 */
#include "Core/Utility/DecodedByteAccount.h"

bool DecodedByteAccount::TryCharge(uint64_t bytes) noexcept
{
    uint64_t charged = charged_.load();
    do {
        const uint64_t budget = budget_.load();
        // Comparing with the remainder avoids overflow in charged + bytes. The first test guards
        // the subtraction when SetBudget has lowered the budget below the total: 80 charged
        // against 50 refuses.
        if (charged > budget || bytes > budget - charged)
            return false;
    } while (!charged_.compare_exchange_weak(charged, charged + bytes));
    return true;
}

void DecodedByteAccount::Refund(uint64_t bytes) noexcept
{
    uint64_t charged = charged_.load();
    // Refunding more than is charged stops at 0 instead of wrapping round: 30 from 20 subtracts
    // 20.
    while (!charged_.compare_exchange_weak(charged, charged - (bytes < charged ? bytes : charged))) {
    }
}
