#pragma once
// Writes the bytes of a URL through its provider. A local file takes the new
// bytes only once the whole write has succeeded, so a failed write neither
// leaves a cut file nor destroys the one that was there.
#include "IO/OutputSink.h"
#include "IO/StreamProvider.h"

#include <functional>

// `write` fills the sink it is given; the sink is flushed and closed (a
// local file committed) after it returns. Raises CIOException when the
// provider writes nothing or the target cannot be written.
void WriteThroughProvider(StreamProvider& provider, const std::function<void(OutputSink&)>& write);
