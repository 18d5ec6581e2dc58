/*
 * Lets a callback fill a provider's target: file providers get a replacing sink behind a buffer,
 * the others their own output sink.
 */
#include "IO/ProviderOutput.h"

#include "IO/BufferedWriter.h"
#include "IO/FileStreamProvider.h"
#include "IO/IOError.h"
#include "IO/ReplacingFileSink.h"

void WriteThroughProvider(StreamProvider& provider, const std::function<void(OutputSink&)>& write)
{
    if (dynamic_cast<FileStreamProvider*>(&provider)) {
        ReplacingFileSink file(provider.GetResourcePath());
        BufferedWriter buffered(&file);
        write(buffered);
        // Buffered bytes must reach the file before Commit; if anything raises earlier, Commit is
        // skipped.
        buffered.Flush();
        file.Commit();
        return;
    }
    OutputSink* sink = provider.GetOutputStream();
    if (!sink)
        ThrowIOException();
    write(*sink);
    sink->Flush();
    sink->Close();
}
