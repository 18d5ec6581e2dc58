#include "Core/PluginMP3/MP3Interpreter.h"

#include "Common/Code/QVLog.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
MediaInterpreter::ExtensionList g_extensions;
} // namespace

MP3Interpreter::MP3Interpreter()
    : MediaInterpreter(u"Core\\PluginMP3\\MP3Interpreter", MakeHResult(0x80044970u), kTypeMusic, g_extensions,
                       {u"MP3", u"MP2"})
{
}

// The music adapter comes with the music component; until then the source
// cannot be handed over.
void MP3Interpreter::HandOverSource(const char16_t*, CComponentAdapter&)
{
    QVLogMessage(1, GetSource(), __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: No music adapter is built yet.\"");
    Raise(__LINE__);
}
