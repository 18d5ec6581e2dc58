#pragma once
// A list of interpreter classes by MIME type, extension and component type,
// which makes and destroys interpreters: the built-in one or a host's.
#include "Core/UCXLib/IInterpreter.h"

#include <cstdint>

class IInterpreterRegistry {
public:
    virtual int32_t GetCount() const = 0;
    // False for an index outside the rows, touching nothing. Texts are
    // truncated to their capacity; null buffers and pointers are skipped.
    virtual bool GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType, int32_t extensionCapacity,
                          char16_t* extension, uint32_t* componentType) const = 0;
    // The first row whose MIME type matches exactly makes the interpreter;
    // false and nothing written when none does.
    virtual bool CreateInterpreter(const char16_t* mimeType, IInterpreter** out) = 0;
    // Destroyed by the first row matching exactly; no match does nothing.
    virtual void ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter) = 0;

protected:
    ~IInterpreterRegistry() = default;
};

// Copies at most `capacity` characters of the text and terminates it when
// room is left.
void CopyTruncated(const char16_t* text, char16_t* buffer, int32_t capacity);
