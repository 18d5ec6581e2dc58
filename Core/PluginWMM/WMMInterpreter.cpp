/*
 * Registers the video extensions with the media base class and passes a file's URL to the video
 * adapter instead of decoding anything.
 */
#include "Core/PluginWMM/WMMInterpreter.h"

#include "Core/Component/VideoAdapter.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
MediaInterpreter::ExtensionList g_wmmExtensions;
} // namespace

WMMInterpreter::WMMInterpreter()
    : MediaInterpreter(u"PluginWMM\\WMMInterpreter", MakeHResult(0x80044DBCu), kTypeVideo, g_wmmExtensions,
                       {u"AVI", u"MOV", u"ASF", u"QT", u"MPE", u"MPEG", u"MPG", u"M1V", u"WMV"})
{
}

void WMMInterpreter::HandOverSource(const char16_t* sourceUrl, CComponentAdapter& adapter)
{
    auto* video = dynamic_cast<CVideoAdapter*>(&adapter);
    if (!video)
        Raise(__LINE__);
    // The URL is set first, so it is in place when connecting is switched on.
    video->SetRemoteSource(sourceUrl);
    video->SetConnect(true);
}
