#pragma once
// Walks the body of a presentation file: one element record holding nested
// records. Every record must fit in what its parent has left, every record
// of a known kind must have its kind's exact length, and nesting is capped;
// a record that breaks a rule fails the parse with the structure error. No
// buffer is sized from a length field before the bytes have arrived.
#include "Core/TransM/IParseSink.h"
#include "Core/TransM/PresentationFileFormat.h"

#include <vector>

class DataInputStream;

class QVBasicParser {
public:
    QVBasicParser(DataInputStream* stream, IParseSink* sink, uint32_t version, uint32_t startCount,
                  uint32_t totalRecords);
    QVBasicParser(const QVBasicParser&) = delete;
    QVBasicParser& operator=(const QVBasicParser&) = delete;
    virtual ~QVBasicParser() = default;

    void Parse();

    static TagKind ClassifyTag(uint16_t tag) noexcept;

protected:
    // Bytes that older files left out of their parents' lengths for each id.
    virtual uint32_t GetOldIdAdjustment() const noexcept = 0;
    // Payload bytes of one id record.
    virtual uint32_t GetIdPayloadBytes() const noexcept = 0;
    // Reads one id record's payload and reports it.
    virtual void ReadId(DataInputStream& stream, uint16_t tag, uint32_t length) = 0;

    IParseSink& Sink() noexcept { return *sink_; }
    bool IsOlderVersion() const noexcept { return version_ < kCurrentFileVersion; }

private:
    struct OpenElement {
        uint16_t tag;
        uint32_t remaining;
        uint32_t childCount;
    };

    void ReadRecordHeader(uint16_t& tag, uint32_t& length);
    void OpenChildElement(uint16_t tag, uint32_t length, uint32_t& parentRemaining);
    void OpenPropertyElement(uint32_t length, uint32_t& parentRemaining);
    void ReadIdRecord(uint16_t tag, uint32_t length, uint32_t& parentRemaining);
    void ReadValueRecord(TagKind kind, uint16_t tag, uint32_t length);
    void SkipUnknownRecord(uint16_t tag, uint32_t length);
    void PushElement(uint16_t tag, uint32_t remaining);
    void CountRecord();

    DataInputStream* stream_;
    IParseSink* sink_;
    uint32_t version_;
    uint32_t totalRecords_;
    uint32_t recordCount_;
    std::vector<OpenElement> stack_;
};
