#include "Core/TransM/InlineIdParser.h"

#include "Core/TransM/RecordPayload.h"
#include "Core/Utility/Guid.h"
#include "IO/DataInputStream.h"

void InlineIdParser::ReadId(DataInputStream& stream, uint16_t tag, uint32_t /*length*/)
{
    uint32_t words[4];
    for (uint32_t& word : words)
        word = ReadUnsignedPayload(stream);
    Sink().AttributeValue(tag, DataValueRef(Guid(words[0], words[1], words[2], words[3])));
}
