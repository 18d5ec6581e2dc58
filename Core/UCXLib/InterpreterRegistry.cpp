/*
 * Keeps the interpreter rows in registration order and answers lookups by index or by MIME type.
 * Creating and releasing both go through FindRow, so the same MIME type leads to the same
 * registration each time.
 */
#include "Core/UCXLib/InterpreterRegistry.h"

void CopyTruncated(const char16_t* text, char16_t* buffer, int32_t capacity)
{
    if (!buffer || capacity <= 0)
        return;
    int32_t i = 0;
    // With capacity 3, "JPEG" gives J, P, E and no terminator; with capacity 5 it gives all four
    // letters and a 0. A null text counts as empty.
    for (; text && text[i] != 0 && i < capacity; ++i)
        buffer[i] = text[i];
    if (i < capacity)
        buffer[i] = 0;
}

InterpreterRegistry& InterpreterRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static InterpreterRegistry* const registry = new InterpreterRegistry;
    return *registry;
}

void InterpreterRegistry::Register(const char16_t* extension, const char16_t* mimeType, uint32_t componentType,
                                   InterpreterRegistration* registration)
{
    // Duplicates are not refused: a second row for a MIME type is listed by index, but lookups by
    // type stop at the first.
    rows_.push_back(Row{WideString(mimeType ? mimeType : u""), WideString(extension ? extension : u""),
                        componentType, registration});
}

int32_t InterpreterRegistry::GetCount() const { return static_cast<int32_t>(rows_.size()); }

bool InterpreterRegistry::GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType,
                                   int32_t extensionCapacity, char16_t* extension, uint32_t* componentType) const
{
    if (index < 0 || index >= GetCount())
        return false;
    const Row& row = rows_[static_cast<size_t>(index)];
    CopyTruncated(row.mimeType.GetText(), mimeType, mimeCapacity);
    CopyTruncated(row.extension.GetText(), extension, extensionCapacity);
    if (componentType)
        *componentType = row.componentType;
    return true;
}

// The returned pointer is valid only until the next Register, which may move the rows.
const InterpreterRegistry::Row* InterpreterRegistry::FindRow(const char16_t* mimeType) const
{
    if (!mimeType)
        return nullptr;
    const WideString key(mimeType);
    for (const Row& row : rows_) {
        if (row.mimeType.Equals(key, true))
            return &row;
    }
    return nullptr;
}

bool InterpreterRegistry::CreateInterpreter(const char16_t* mimeType, IInterpreter** out)
{
    const Row* row = FindRow(mimeType);
    // Both are tested before Create, so no interpreter is made without a place to put it.
    if (!row || !out)
        return false;
    *out = row->registration->Create();
    return true;
}

void InterpreterRegistry::ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter)
{
    if (const Row* row = FindRow(mimeType))
        row->registration->Destroy(interpreter);
}
