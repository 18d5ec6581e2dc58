/*
 * Answers the interpreter queries from the values given at construction and refuses reading and
 * writing. Each query checks its output pointer first and passes a null one to Raise, which
 * throws, so callers see an exception there and not a failing HRESULT. Read and Write both end in
 * RefuseUnbuilt.
 */
#include "Core/QVChunk/QVInterpreter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"

// The source pointer is kept, not the text, so the text must outlive the interpreter.
QVInterpreter::QVInterpreter(const char16_t* source, HRESULT firstCode, uint32_t componentType)
    : source_(source), firstCode_(firstCode), componentType_(componentType)
{
}

void QVInterpreter::Raise(int32_t line) const { ThrowQVException(source_, line, firstCode_); }

void QVInterpreter::RefuseUnbuilt(const char16_t* mimeType, int32_t line) const
{
    // The log line has to come before Raise, which does not return. A null MIME type is logged as
    // empty text.
    QVLogMessage(1, source_, line, QVLOG_UCXLIB, u"\"UCXLIB: No decoder is built for %s yet.\"",
                 WideString(mimeType ? mimeType : u""));
    Raise(line);
}

HRESULT QVInterpreter::Initialize(int32_t kind, void* value)
{
    // The cast from void* checks nothing, so value must really point to a ServiceProvider for this
    // kind. Other kinds are ignored and still answer S_OK.
    if (kind == kInterpreterServiceProvider)
        services_ = static_cast<ServiceProvider*>(value);
    return S_OK;
}

HRESULT QVInterpreter::CanRead(bool* canRead)
{
    if (!canRead)
        Raise(__LINE__);
    *canRead = true;
    return S_OK;
}

HRESULT QVInterpreter::CanWrite(bool* canWrite)
{
    if (!canWrite)
        Raise(__LINE__);
    *canWrite = true;
    return S_OK;
}

HRESULT QVInterpreter::Read(InputStream*, const char16_t* mimeType, const char16_t*, CComponentAdapter*, Progress*)
{
    RefuseUnbuilt(mimeType, __LINE__);
}

HRESULT QVInterpreter::Write(OutputStream*, const char16_t* mimeType, CComponentAdapter*, Progress*)
{
    RefuseUnbuilt(mimeType, __LINE__);
}

HRESULT QVInterpreter::GetComponentType(uint32_t* typeCode)
{
    if (!typeCode)
        Raise(__LINE__);
    *typeCode = componentType_;
    return S_OK;
}

HRESULT QVInterpreter::GetExtensionCount(int32_t* count)
{
    if (!count)
        Raise(__LINE__);
    *count = 0;
    return S_OK;
}

HRESULT QVInterpreter::GetExtension(int32_t, char16_t*, int32_t) { return 1; }
