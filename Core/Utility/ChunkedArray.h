#pragma once
// An array kept in blocks of a fixed number of elements, room for all of
// them made up front: an element never moves while the array lives, and no
// block is so large that the C allocator maps it apart. A table of a few
// hundred thousand states in one block would be mapped afresh, and every
// page of it faulted in, each time a large presentation builds it; blocks
// of about a megabyte come from the heap, and from memory the last large
// presentation left there.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename T, size_t BlockElements = 4096>
class ChunkedArray {
    static_assert(BlockElements > 0 && (BlockElements & (BlockElements - 1)) == 0,
                  "a block holds a power of two of elements");

public:
    size_t Size() const noexcept { return size_; }

    // Room for `count` elements, made once, before the first append (the
    // last block only as large as it needs to be); an append within it
    // never allocates and so never fails.
    void Reserve(size_t count)
    {
        if (!blocks_.empty())
            throw std::logic_error("ChunkedArray: room is made once");
        blocks_.reserve((count + BlockElements - 1) / BlockElements);
        for (size_t placed = 0; placed < count; placed += BlockElements) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::min(BlockElements, count - placed));
        }
    }

    // Raises std::length_error past the room Reserve made.
    T& Append(const T& value)
    {
        const size_t block = size_ / BlockElements;
        if (block >= blocks_.size() || blocks_[block].size() == blocks_[block].capacity())
            throw std::length_error("ChunkedArray: append past the reserved room");
        blocks_[block].push_back(value);
        ++size_;
        return blocks_[block].back();
    }

    // `index` below Size().
    T& operator[](size_t index) noexcept { return blocks_[index / BlockElements][index % BlockElements]; }
    const T& operator[](size_t index) const noexcept { return blocks_[index / BlockElements][index % BlockElements]; }

    void Swap(ChunkedArray& other) noexcept
    {
        blocks_.swap(other.blocks_);
        std::swap(size_, other.size_);
    }

private:
    std::vector<std::vector<T>> blocks_;
    size_t size_ = 0;
};
