#pragma once
// The built-in registry as the coordinator and the player's host see it:
// no data of its own, every operation on the InterpreterRegistry's rows.
#include "Core/UCXLib/IInterpreterRegistry.h"

class BuiltInInterpreterRegistry final : public IInterpreterRegistry {
public:
    static BuiltInInterpreterRegistry& Instance();

    int32_t GetCount() const override;
    bool GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType, int32_t extensionCapacity,
                  char16_t* extension, uint32_t* componentType) const override;
    bool CreateInterpreter(const char16_t* mimeType, IInterpreter** out) override;
    void ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter) override;
};
