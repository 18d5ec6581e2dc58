/*
 * Forwards every registry call to the single InterpreterRegistry, so a row registered there shows
 * up here at once and an interpreter made through either object can be released through the other.
 */
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"

#include "Core/UCXLib/InterpreterRegistry.h"

BuiltInInterpreterRegistry& BuiltInInterpreterRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static BuiltInInterpreterRegistry* const registry = new BuiltInInterpreterRegistry;
    return *registry;
}

int32_t BuiltInInterpreterRegistry::GetCount() const { return InterpreterRegistry::Instance().GetCount(); }

bool BuiltInInterpreterRegistry::GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType,
                                          int32_t extensionCapacity, char16_t* extension,
                                          uint32_t* componentType) const
{
    return InterpreterRegistry::Instance().GetEntry(index, mimeCapacity, mimeType, extensionCapacity, extension,
                                                    componentType);
}

bool BuiltInInterpreterRegistry::CreateInterpreter(const char16_t* mimeType, IInterpreter** out)
{
    return InterpreterRegistry::Instance().CreateInterpreter(mimeType, out);
}

void BuiltInInterpreterRegistry::ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter)
{
    // The MIME type must be the one the interpreter was created with, because it selects the row
    // whose registration destroys it.
    InterpreterRegistry::Instance().ReleaseInterpreter(mimeType, interpreter);
}
