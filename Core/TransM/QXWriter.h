#pragma once
// Writes the records of a presentation file into a seekable memory sink:
// the header, elements whose lengths are patched when they end, and value
// records. Ids go out as indexes into a table the file does not carry.
#include "Common/Code/WideString.h"
#include "Core/Utility/DataValueRef.h"

#include <cstdint>
#include <map>
#include <vector>

class DataOutputStream;
class MemoryOutputStream;

class QXWriter {
public:
    // Makes the sink the output's target.
    QXWriter(MemoryOutputStream* sink, DataOutputStream* output, const WideString& signature);
    QXWriter(const QXWriter&) = delete;
    QXWriter& operator=(const QXWriter&) = delete;
    virtual ~QXWriter() = default;

    void WriteHeader();
    // Nesting deeper than the format's cap raises E_FAIL.
    void BeginElement(uint16_t tag);
    void BeginElementWithCount(uint16_t tag, int32_t childCount);
    void EndElement();
    void WriteEmpty(uint16_t tag);
    void WriteBlob(uint16_t tag, const ByteBlock& block);
    virtual void WriteId(uint16_t tag, const Guid& id);
    void WriteColor(uint16_t tag, const Color& color);
    void WriteRotation(uint16_t tag, const EulerRotation& rotation);
    void WriteVector(uint16_t tag, const Vector3& vector);
    void WriteString(uint16_t tag, const WideString& text);
    void WriteLong(uint16_t tag, int32_t value);
    void WriteBool(uint16_t tag, bool value);
    void WriteFloat(uint16_t tag, float value);
    // By the value's kind; a kind the format cannot hold raises E_FAIL.
    void WriteValue(uint16_t tag, const DataValueRef& value);

protected:
    void SetIdEncoding(int32_t encoding) noexcept { idEncoding_ = encoding; }
    DataOutputStream& Output() noexcept { return *output_; }
    void WriteRecordHeader(uint16_t tag, uint32_t length);

private:
    MemoryOutputStream* sink_;
    DataOutputStream* output_;
    WideString signature_;
    int32_t idEncoding_;
    int32_t version_;
    std::vector<int32_t> openElements_;
    std::map<Guid, uint32_t> idTable_;
    uint32_t nextIndex_;
};
