// The user's consent to video capture is the AllowVideoCapture preference:
// installed as the engine's consent question when the program starts.
#include "Core/Video/CaptureConsent.h"
#include "Client/Support/PreferenceNames.h"

namespace {

bool CaptureAllowedByPreference()
{
    return PrefGetDwordOrDefault(kPrefAllowVideoCapture) != 0;
}

[[maybe_unused]] const bool g_installed = (InstallCaptureConsentQuery(&CaptureAllowedByPreference), true);

} // namespace
