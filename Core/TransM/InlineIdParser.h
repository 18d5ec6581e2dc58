#pragma once
// The body parser of files that store each id as its 16 bytes.
#include "Core/TransM/QVBasicParser.h"

class InlineIdParser : public QVBasicParser {
public:
    using QVBasicParser::QVBasicParser;

protected:
    uint32_t GetOldIdAdjustment() const noexcept override { return 12; }
    uint32_t GetIdPayloadBytes() const noexcept override { return 16; }
    void ReadId(DataInputStream& stream, uint16_t tag, uint32_t length) override;
};
