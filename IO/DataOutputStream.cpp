/*
 * Makes new writers of its own kind through the base interface, so a writer created from this one
 * refuses 8-byte values too.
 */
#include "IO/DataOutputStream.h"

#include "IO/IOError.h"

std::unique_ptr<OutputStream> DataOutputStream::CreateEmpty() const
{
    return std::make_unique<DataOutputStream>();
}

std::unique_ptr<OutputStream> DataOutputStream::Create(OutputSink* sink) const
{
    return std::make_unique<DataOutputStream>(sink);
}

OutputStream& DataOutputStream::WriteDouble(double)
{
    ThrowIOException();
}
