#pragma once
// The data writer: the typed writer whose 8-byte write is refused.
#include "IO/OutputStream.h"

class DataOutputStream : public OutputStream {
public:
    DataOutputStream() = default;
    explicit DataOutputStream(OutputSink* sink) : OutputStream(sink) {}
    ~DataOutputStream() override = default;

    std::unique_ptr<OutputStream> CreateEmpty() const override;
    std::unique_ptr<OutputStream> Create(OutputSink* sink) const override;

    // Raises CIOException and writes nothing.
    OutputStream& WriteDouble(double value) override;
};
