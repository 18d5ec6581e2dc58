#pragma once
// The bytes of one embedded sound, exactly as the sound file reader handed
// them over (a complete sound file image the sound kit decodes), shared by
// every sound made from one library item. Never decoded here: each play
// reads the bytes afresh through a stream of its own. Set while loading,
// only read afterwards, so nothing is locked.
#include "Core/Component/SharedBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BufferedMemoryReader;

class CSoundDataBuffer : public CSharedBuffer {
public:
    CSoundDataBuffer();

    // Copies the other's bytes unless it is this buffer.
    virtual void Assign(const CSoundDataBuffer& other);
    // A new reader over the bytes in place: used and deleted while the
    // buffer lives.
    virtual std::unique_ptr<BufferedMemoryReader> CreateStream() const;
    // Keeps a copy of the bytes; a negative count keeps none. The length
    // measured of the bytes before is forgotten.
    virtual void SetData(const uint8_t* bytes, int32_t count);
    // The buffer's own bytes (null when it has none) and their count.
    virtual void GetData(const uint8_t** bytes, int32_t* count) const;
    virtual void CopyData(const CSoundDataBuffer& other);

    // The length of the bytes in seconds as a sound output measured it;
    // none until it is measured.
    std::optional<float> GetMeasuredLength() const noexcept { return measuredLength_; }
    void SetMeasuredLength(float seconds) noexcept { measuredLength_ = seconds; }

    uint64_t GetDecodedBytes() const override { return data_.size(); }

private:
    std::vector<uint8_t> data_;
    std::optional<float> measuredLength_;
};
