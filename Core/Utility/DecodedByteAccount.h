#pragma once
// What one presentation's decoded data takes against its budget: the
// library's decoded items and the media streamed while it plays. Shared by
// counted reference with the download threads, which charge and refund it.
#include "Core/Utility/PresentationLimits.h"

#include <atomic>
#include <cstdint>

class DecodedByteAccount {
public:
    explicit DecodedByteAccount(uint64_t budget = PresentationBudget().decodedBytes) : budget_(budget) {}
    DecodedByteAccount(const DecodedByteAccount&) = delete;
    DecodedByteAccount& operator=(const DecodedByteAccount&) = delete;

    void SetBudget(uint64_t bytes) noexcept { budget_.store(bytes); }
    uint64_t GetBudget() const noexcept { return budget_.load(); }
    uint64_t GetCharged() const noexcept { return charged_.load(); }
    // Charges the bytes when they fit what is left; false, charging nothing,
    // when they do not.
    bool TryCharge(uint64_t bytes) noexcept;
    void Refund(uint64_t bytes) noexcept;

private:
    std::atomic<uint64_t> budget_;
    std::atomic<uint64_t> charged_{0};
};
