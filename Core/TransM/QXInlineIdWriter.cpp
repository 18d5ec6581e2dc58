/*
 * Overrides how an id record is written, so that each id stands complete in its own record and no
 * index table takes part.
 */
#include "Core/TransM/QXInlineIdWriter.h"

#include "Core/TransM/PresentationFileFormat.h"
#include "IO/DataOutputStream.h"

QXInlineIdWriter::QXInlineIdWriter(MemoryOutputStream* sink, DataOutputStream* output, const WideString& signature)
    : QXWriter(sink, output, signature)
{
    // The base constructor chose the table encoding, and WriteHeader stores whatever is set when
    // it runs.
    SetIdEncoding(kIdEncodingInline);
}

void QXInlineIdWriter::WriteId(uint16_t tag, const Guid& id)
{
    GuidRecord record;
    id.CopyOut(record);
    // The fields below add up to this length: 4 + 2 + 2 + 8 = 16 bytes.
    WriteRecordHeader(tag, 16);
    Output().WriteInt(static_cast<int32_t>(record.Data1));
    Output().WriteShort(static_cast<int16_t>(record.Data2));
    Output().WriteShort(static_cast<int16_t>(record.Data3));
    Output().WriteFully(record.Data4, sizeof record.Data4);
}
