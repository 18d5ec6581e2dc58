#pragma once
// What the two media interpreters share: media are not decoded on load, so
// reading only hands the source URL to the component, writing is refused,
// and each class keeps a process-wide extension list that its first live
// instance fills and its last one empties.
#include "Common/Code/WideString.h"
#include "Core/UCXLib/IInterpreter.h"

#include <mutex>
#include <vector>

class ServiceProvider;

class MediaInterpreter : public IInterpreter {
public:
    struct ExtensionList {
        std::mutex lock;
        std::vector<WideString> extensions;
        int32_t liveInstances = 0;
    };

    ~MediaInterpreter() override;

    HRESULT Initialize(int32_t kind, void* value) override;
    HRESULT Uninitialize() override { return S_OK; }
    HRESULT CanRead(bool* canRead) override;
    HRESULT CanWrite(bool* canWrite) override;
    // A null source URL or adapter raises the class's code; the stream, the
    // MIME type and the progress are not used.
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream*, const char16_t*, CComponentAdapter*, Progress*) override { return E_NOTIMPL; }
    HRESULT GetComponentType(uint32_t* typeCode) override;
    HRESULT GetExtensionCount(int32_t* count) override;
    HRESULT GetExtension(int32_t index, char16_t* buffer, int32_t capacity) override;

protected:
    MediaInterpreter(const char16_t* source, HRESULT code, uint32_t componentType, ExtensionList& list,
                     std::initializer_list<const char16_t*> extensions);
    // Hands the source URL to the component behind the adapter.
    virtual void HandOverSource(const char16_t* sourceUrl, CComponentAdapter& adapter) = 0;
    [[noreturn]] void Raise(int32_t line) const;

    const char16_t* GetSource() const noexcept { return source_; }
    ServiceProvider* GetServices() const noexcept { return services_; }

private:
    const char16_t* source_;
    HRESULT code_;
    uint32_t componentType_;
    ExtensionList& list_;
    ServiceProvider* services_ = nullptr;
};
