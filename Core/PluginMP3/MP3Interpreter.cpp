/*
 * Sets up the media interpreter for music with the extensions MP3 and MP2, and passes the source
 * URL to the music adapter instead of loading the data here.
 */
#include "Core/PluginMP3/MP3Interpreter.h"

#include "Core/Component/MusicAdapter.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
MediaInterpreter::ExtensionList g_mp3Extensions;
} // namespace

MP3Interpreter::MP3Interpreter()
    : MediaInterpreter(u"Core\\PluginMP3\\MP3Interpreter", MakeHResult(0x80044970u), kTypeMusic, g_mp3Extensions,
                       {u"MP3", u"MP2"})
{
}

void MP3Interpreter::HandOverSource(const char16_t* sourceUrl, CComponentAdapter& adapter)
{
    // The cast gives null for any other kind of adapter.
    auto* music = dynamic_cast<CMusicAdapter*>(&adapter);
    if (!music)
        Raise(__LINE__);
    music->SetRemoteSrcText(sourceUrl);
}
