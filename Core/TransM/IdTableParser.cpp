/*
 * Reports a full id for each stored index, using a map that lives as long as the parser.
 */
#include "Core/TransM/IdTableParser.h"

#include "Core/TransM/RecordPayload.h"
#include "IO/DataInputStream.h"

IdTableParser::IdTableParser(DataInputStream* stream, IParseSink* sink, uint32_t version, uint32_t startCount,
                             uint32_t totalRecords)
    : QVBasicParser(stream, sink, version, startCount, totalRecords)
{
    ids_.emplace(kIdIndexNull, Guid());
    ids_.emplace(kIdIndexAllOnes, Guid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
}

void IdTableParser::ReadId(DataInputStream& stream, uint16_t tag, uint32_t /*length*/)
{
    const uint32_t index = ReadUnsignedPayload(stream);
    auto found = ids_.find(index);
    // The new id is stored before it is reported, so if index 7 occurs twice both get the same id
    // and references between elements still match.
    if (found == ids_.end()) {
        Guid generated;
        generated.Generate();
        found = ids_.emplace(index, generated).first;
    }
    Sink().AttributeValue(tag, DataValueRef(found->second));
}
