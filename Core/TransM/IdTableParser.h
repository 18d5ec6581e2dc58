#pragma once
// The body parser of files that store ids as indexes into a table the file
// does not carry: index 1 is the all-zero id, index 2 the all-0xFF id, and
// every other index gets a newly generated id on its first occurrence.
#include "Core/TransM/QVBasicParser.h"
#include "Core/Utility/Guid.h"

#include <map>

class IdTableParser : public QVBasicParser {
public:
    IdTableParser(DataInputStream* stream, IParseSink* sink, uint32_t version, uint32_t startCount,
                  uint32_t totalRecords);

protected:
    uint32_t GetOldIdAdjustment() const noexcept override { return 0; }
    uint32_t GetIdPayloadBytes() const noexcept override { return 4; }
    void ReadId(DataInputStream& stream, uint16_t tag, uint32_t length) override;

private:
    std::map<uint32_t, Guid> ids_;
};
