#pragma once
// An asset interpreter: decodes an asset's bytes into a component and
// encodes it back, through the component's adapter. Chosen by MIME type.
// Every operation answers a status (0 or a failure code); a null out-pointer
// raises the first code of the interpreter's module.
#include "Common/Code/HResult.h"

#include <cstdint>

class CComponentAdapter;
class InputStream;
class OutputStream;
class Progress;

// Initialize kind that hands over the interpreter cache's ServiceProvider.
constexpr int32_t kInterpreterServiceProvider = 1;

class IInterpreter {
public:
    virtual ~IInterpreter() = default;
    // Called each time the cache hands the interpreter out.
    virtual HRESULT Initialize(int32_t kind, void* value) = 0;
    // Called each time it goes back into the pool.
    virtual HRESULT Uninitialize() = 0;
    virtual HRESULT CanRead(bool* canRead) = 0;
    virtual HRESULT CanWrite(bool* canWrite) = 0;
    // The source URL may be empty; the progress may be null.
    virtual HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                         CComponentAdapter* adapter, Progress* progress) = 0;
    virtual HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                          Progress* progress) = 0;
    virtual HRESULT GetComponentType(uint32_t* typeCode) = 0;
    virtual HRESULT GetExtensionCount(int32_t* count) = 0;
    // Copies the extension, truncated to `capacity` characters and then
    // terminated when room is left; an index outside the list touches nothing.
    virtual HRESULT GetExtension(int32_t index, char16_t* buffer, int32_t capacity) = 0;
};
