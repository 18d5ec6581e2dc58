#include "Core/PluginWMM/WMMInterpreter.h"

#include "Common/Code/QVLog.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
MediaInterpreter::ExtensionList g_extensions;
} // namespace

WMMInterpreter::WMMInterpreter()
    : MediaInterpreter(u"PluginWMM\\WMMInterpreter", MakeHResult(0x80044DBCu), kTypeVideo, g_extensions,
                       {u"AVI", u"MOV", u"ASF", u"QT", u"MPE", u"MPEG", u"MPG", u"M1V", u"WMV"})
{
}

// The video adapter comes with the video component; until then the source
// cannot be handed over.
void WMMInterpreter::HandOverSource(const char16_t*, CComponentAdapter&)
{
    QVLogMessage(1, GetSource(), __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: No video adapter is built yet.\"");
    Raise(__LINE__);
}
