/*
 * Turns a URL into the stream provider for its scheme and gives the caller sole ownership of it.
 * OpenUrlStream only forwards to CreateStreamProvider, so both report an unusable URL in the same
 * way.
 */
#include "IO/StreamProviderFactory.h"

#include "IO/EmbeddedFileStreamProvider.h"
#include "IO/FileStreamProvider.h"
#include "IO/IOError.h"
#include "IO/InternetStreamProvider.h"

std::unique_ptr<StreamProvider> CreateStreamProvider(const Url& url)
{
    const WideString scheme = url.GetScheme();
    if (scheme.EqualsText(u"file"))
        return std::make_unique<FileStreamProvider>(url);
    if (scheme.EqualsText(u"http") || scheme.EqualsText(u"https"))
        return std::make_unique<InternetStreamProvider>(url);
    if (scheme.EqualsText(u"rfile"))
        return std::make_unique<EmbeddedFileStreamProvider>(url);
    // Text without "://" gives an empty scheme, which gets its own message instead of one quoting
    // an empty name.
    if (scheme.IsEmpty())
        ThrowIOException(u"not a URL: it names no scheme");
    ThrowIOException(WideString(u"no stream provider for the scheme \"") + scheme + WideString(u"\""));
}

std::unique_ptr<StreamProvider> OpenUrlStream(const Url& url)
{
    return CreateStreamProvider(url);
}
