#include "Core/PluginQVB/QVBInterpreter.h"

#include "Core/Utility/ComponentTypeCode.h"

QVBInterpreter::QVBInterpreter()
    : QVInterpreter(u"Core\\PluginQVB\\QVBInterpreter", MakeHResult(0x80044844u), kTypeBehavior)
{
}

