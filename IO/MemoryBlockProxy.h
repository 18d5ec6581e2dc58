/*
 * Puts a replaceable pointer between a block's users and the block itself, so they can hold one
 * reference while the target changes.
 */
#pragma once
// Reaches another block: every operation is passed to the target.
#include "IO/MemoryBlock.h"

class MemoryBlockProxy : public MemoryBlock {
public:
    MemoryBlockProxy() = default;
    explicit MemoryBlockProxy(MemoryBlock* target) : target_(target) {}

    // The old target is neither freed nor emptied; the proxy owns neither.
    void SetTarget(MemoryBlock* target) { target_ = target; }

    uint32_t GetCapacity() const override;
    unsigned char* GetData() const override;
    unsigned char* Detach() override;
    void SetUsed(uint32_t used) override;
    uint32_t GetUsed() const override;
    void Reserve(uint32_t bytes) override;
    void Adopt(unsigned char* data, uint32_t size) override;

private:
    MemoryBlock& Target() const;

    // Borrowed: it must outlive its use here.
    MemoryBlock* target_ = nullptr;
};
