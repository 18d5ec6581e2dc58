/*
 * Stores a private copy of a sound's bytes and lends it out as a raw pointer or through readers,
 * so neither should be used after the bytes are replaced.
 */
#include "Core/Component/SoundDataBuffer.h"

#include "IO/BufferedMemoryReader.h"

CSoundDataBuffer::CSoundDataBuffer() : CSharedBuffer(kSoundData) {}

void CSoundDataBuffer::Assign(const CSoundDataBuffer& other)
{
    if (&other != this)
        CopyData(other);
}

std::unique_ptr<BufferedMemoryReader> CSoundDataBuffer::CreateStream() const
{
    auto reader = std::make_unique<BufferedMemoryReader>();
    reader->SetBuffer(data_.data(), static_cast<uint32_t>(data_.size()));
    return reader;
}

void CSoundDataBuffer::SetData(const uint8_t* bytes, int32_t count)
{
    // Reset before the early return as well, because a length measured from the old bytes says
    // nothing about the new ones.
    measuredLength_.reset();
    if (!bytes || count <= 0) {
        data_.clear();
        // clear alone keeps the capacity; this asks for the memory back.
        data_.shrink_to_fit();
        return;
    }
    data_.assign(bytes, bytes + count);
}

void CSoundDataBuffer::GetData(const uint8_t** bytes, int32_t* count) const
{
    if (bytes)
        *bytes = data_.empty() ? nullptr : data_.data();
    if (count)
        *count = static_cast<int32_t>(data_.size());
}

void CSoundDataBuffer::CopyData(const CSoundDataBuffer& other)
{
    if (&other == this)
        return;
    data_ = other.data_;
    measuredLength_ = other.measuredLength_;
}
