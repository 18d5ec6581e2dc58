#include "Core/PluginQVI/QVIInterpreter.h"

#include "Core/Utility/ComponentTypeCode.h"

QVIInterpreter::QVIInterpreter()
    : QVInterpreter(u"Core\\PluginQVI\\QVIInterpreter", MakeHResult(0x80044876u), kTypeImage)
{
}

