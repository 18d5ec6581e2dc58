/*
 * Starts an empty pipe under a fixed memory URL, which SetUrl can replace.
 */
#include "IO/MemoryStreamProvider.h"

MemoryStreamProvider::MemoryStreamProvider()
    : StreamProvider(Url(WideString(u"memory://"))), pipe_(kInitialCapacity)
{
}
