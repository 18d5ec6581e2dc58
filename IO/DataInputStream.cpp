/*
 * Makes new readers of its own kind, so code that holds only the base type still gets a reader
 * that refuses 8-byte values.
 */
#include "IO/DataInputStream.h"

#include "IO/IOError.h"

std::unique_ptr<InputStream> DataInputStream::CreateEmpty() const
{
    return std::make_unique<DataInputStream>();
}

std::unique_ptr<InputStream> DataInputStream::Create(Stream* inner) const
{
    return std::make_unique<DataInputStream>(inner);
}

InputStream& DataInputStream::ReadDouble(double*)
{
    ThrowIOException();
}
