#pragma once
// A block that holds its data pointer, capacity and used count itself; the
// owned and the borrowed block differ only in growing and letting go.
#include "IO/MemoryBlock.h"

class HeldMemoryBlock : public MemoryBlock {
public:
    uint32_t GetCapacity() const override { return capacity_; }
    unsigned char* GetData() const override { return data_; }
    unsigned char* Detach() override;
    void SetUsed(uint32_t used) override;
    uint32_t GetUsed() const override { return used_; }

protected:
    HeldMemoryBlock() = default;
    void Hold(unsigned char* data, uint32_t capacity, uint32_t used) noexcept;

private:
    unsigned char* data_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t used_ = 0;
};
