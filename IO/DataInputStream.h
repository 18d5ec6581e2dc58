#pragma once
// The data reader: the typed reader whose 8-byte read is refused. Its 2- and
// 4-byte reads are the typed reader's own.
#include "IO/InputStream.h"

class DataInputStream : public InputStream {
public:
    DataInputStream() = default;
    explicit DataInputStream(Stream* inner) : InputStream(inner) {}
    ~DataInputStream() override = default;

    std::unique_ptr<InputStream> CreateEmpty() const override;
    std::unique_ptr<InputStream> Create(Stream* inner) const override;

    // Raises CIOException and reads nothing.
    InputStream& ReadDouble(double* value) override;
};
