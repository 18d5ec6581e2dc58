/*
 * Keeps the installed consent question in one process-wide atomic pointer.
 */
#include "Core/Video/CaptureConsent.h"

#include <atomic>

namespace {

std::atomic<CaptureConsentQuery> g_query{nullptr};

} // namespace

CaptureConsentQuery InstallCaptureConsentQuery(CaptureConsentQuery query)
{
    return g_query.exchange(query);
}

bool IsVideoCaptureAllowed()
{
    // Loaded once, so a replacement between the null test and the call cannot matter.
    const CaptureConsentQuery query = g_query.load();
    return query && query();
}
