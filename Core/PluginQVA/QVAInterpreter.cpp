#include "Core/PluginQVA/QVAInterpreter.h"

#include "Core/Utility/ComponentTypeCode.h"

QVAInterpreter::QVAInterpreter()
    : QVInterpreter(u"Core\\PluginQVA\\QVAInterpreter", MakeHResult(0x80044812u), kTypeAnimationTrack)
{
}

