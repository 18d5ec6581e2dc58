#pragma once
// The writer of project files: ids go out as their 16 bytes.
#include "Core/TransM/QXWriter.h"

class QXInlineIdWriter : public QXWriter {
public:
    QXInlineIdWriter(MemoryOutputStream* sink, DataOutputStream* output, const WideString& signature);

    void WriteId(uint16_t tag, const Guid& id) override;
};
