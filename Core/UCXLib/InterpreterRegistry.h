#pragma once
// The process-wide table of the built-in interpreter classes. Start-up code
// that knows the classes fills it, in their fixed order, before the first
// interpreter is requested; it is read-only after that. Every lookup takes
// the first row that matches.
#include "Common/Code/WideString.h"
#include "Core/UCXLib/IInterpreterRegistry.h"
#include "Core/UCXLib/InterpreterRegistration.h"

#include <vector>

class InterpreterRegistry : public IInterpreterRegistry {
public:
    struct Row {
        WideString mimeType;
        // Upper case, no dot; empty for the chunk formats.
        WideString extension;
        uint32_t componentType;
        InterpreterRegistration* registration;
    };

    static InterpreterRegistry& Instance();

    // Appends one row; the registration is borrowed. Start-up only.
    void Register(const char16_t* extension, const char16_t* mimeType, uint32_t componentType,
                  InterpreterRegistration* registration);

    int32_t GetCount() const override;
    bool GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType, int32_t extensionCapacity,
                  char16_t* extension, uint32_t* componentType) const override;
    bool CreateInterpreter(const char16_t* mimeType, IInterpreter** out) override;
    void ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter) override;

private:
    InterpreterRegistry() = default;
    const Row* FindRow(const char16_t* mimeType) const;

    std::vector<Row> rows_;
};
