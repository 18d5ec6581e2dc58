#include "Core/PluginQVS/QVSInterpreter.h"

#include "Core/Utility/ComponentTypeCode.h"

QVSInterpreter::QVSInterpreter()
    : QVInterpreter(u"Core\\PluginQVS\\QVSInterpreter", MakeHResult(0x8004490Cu), kTypeSound)
{
}

