/*
 * Implements the common part of the media interpreters: a read checks its arguments and lets the
 * derived class hand over the URL, and null arguments raise the code given at construction. The
 * extension list is shared by the instances of a class, so each access to it takes the list's
 * lock.
 */
#include "Core/UCXLib/MediaInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/UCXLib/IInterpreterRegistry.h"

MediaInterpreter::MediaInterpreter(const char16_t* source, HRESULT code, uint32_t componentType,
                                   ExtensionList& list, std::initializer_list<const char16_t*> extensions)
    : source_(source), code_(code), componentType_(componentType), list_(list)
{
    std::lock_guard<std::mutex> guard(list_.lock);
    // The old count decides: the first instance sees 0 and fills the list, a second sees 1 and
    // adds nothing, so extensions are not repeated.
    if (list_.liveInstances++ == 0) {
        for (const char16_t* extension : extensions)
            list_.extensions.emplace_back(extension);
    }
}

MediaInterpreter::~MediaInterpreter()
{
    std::lock_guard<std::mutex> guard(list_.lock);
    if (--list_.liveInstances == 0)
        list_.extensions.clear();
}

void MediaInterpreter::Raise(int32_t line) const { ThrowQVException(source_, line, code_); }

HRESULT MediaInterpreter::Initialize(int32_t kind, void* value)
{
    // Other kinds are ignored and still answer success. The provider is borrowed.
    if (kind == kInterpreterServiceProvider)
        services_ = static_cast<ServiceProvider*>(value);
    return S_OK;
}

HRESULT MediaInterpreter::CanRead(bool* canRead)
{
    // Raise does not return, so the store below is not reached with a null pointer.
    if (!canRead)
        Raise(__LINE__);
    *canRead = true;
    return S_OK;
}

HRESULT MediaInterpreter::CanWrite(bool* canWrite)
{
    if (!canWrite)
        Raise(__LINE__);
    *canWrite = false;
    return S_OK;
}

HRESULT MediaInterpreter::Read(InputStream*, const char16_t*, const char16_t* sourceUrl, CComponentAdapter* adapter,
                               Progress*)
{
    // Only null is refused; an empty URL is passed on.
    if (!sourceUrl || !adapter)
        Raise(__LINE__);
    HandOverSource(sourceUrl, *adapter);
    return S_OK;
}

HRESULT MediaInterpreter::GetComponentType(uint32_t* typeCode)
{
    if (!typeCode)
        Raise(__LINE__);
    *typeCode = componentType_;
    return S_OK;
}

HRESULT MediaInterpreter::GetExtensionCount(int32_t* count)
{
    if (!count)
        Raise(__LINE__);
    std::lock_guard<std::mutex> guard(list_.lock);
    *count = static_cast<int32_t>(list_.extensions.size());
    return S_OK;
}

HRESULT MediaInterpreter::GetExtension(int32_t index, char16_t* buffer, int32_t capacity)
{
    std::lock_guard<std::mutex> guard(list_.lock);
    // An index out of range still answers success and leaves the buffer as it was, so callers need
    // GetExtensionCount for the bounds.
    if (index >= 0 && static_cast<size_t>(index) < list_.extensions.size())
        CopyTruncated(list_.extensions[static_cast<size_t>(index)].GetText(), buffer, capacity);
    return S_OK;
}
