#include "Core/PluginQVM/QVMInterpreter.h"

#include "Core/Utility/ComponentTypeCode.h"

QVMInterpreter::QVMInterpreter()
    : QVInterpreter(u"Core\\PluginQVM\\QVMInterpreter", MakeHResult(0x800448A8u), kTypeModel)
{
}

