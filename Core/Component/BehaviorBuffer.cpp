/*
 * Implements the buffer's pointer-based setters and getters and its replacing insert; the setters
 * here report S_OK for whatever value they are given.
 */
#include "Core/Component/BehaviorBuffer.h"

#include "Common/Code/QVExceptionClass.h"

namespace {
constexpr const char16_t* kBehaviorBufferSource = u"Core\\Component\\BehaviorBuffer";
constexpr HRESULT kNoOutPointer = MakeHResult(0x80045849u);
} // namespace

HRESULT CBehaviorBuffer::SetScriptText(const char16_t* text)
{
    // Null is accepted and clears the script.
    scriptText_ = text ? WideString(text) : WideString();
    return S_OK;
}

HRESULT CBehaviorBuffer::SetVersion(int32_t value)
{
    version_ = value;
    return S_OK;
}

HRESULT CBehaviorBuffer::GetVersion(int32_t* value) const
{
    if (!value)
        ThrowQVException(kBehaviorBufferSource, 133, kNoOutPointer);
    *value = version_;
    return S_OK;
}

void CBehaviorBuffer::AddParameter(const WideString& name, const CBVSParam& parameter)
{
    // emplace leaves an existing entry untouched, so without this erase a second definition of the
    // same name would be lost.
    RemoveParameter(name);
    parameters_.emplace(name, parameter);
}
