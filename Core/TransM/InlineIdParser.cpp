#include "Core/TransM/InlineIdParser.h"

#include "Core/Utility/Guid.h"
#include "IO/DataInputStream.h"
#include "IO/LittleEndian.h"

void InlineIdParser::ReadId(DataInputStream& stream, uint16_t tag, uint32_t /*length*/)
{
    // The four words in one read: a file holds an id or two per record.
    unsigned char bytes[16];
    stream.ReadFully(bytes, sizeof bytes);
    const auto word = [&bytes](size_t index) { return LoadLittleEndian<uint32_t>(bytes + 4 * index); };
    Sink().AttributeValue(tag, DataValueRef(Guid(word(0), word(1), word(2), word(3))));
}
