#pragma once
// What the five chunk-format interpreters share: they read and write, serve
// one component type, have no file extension, and raise the first code of
// their module for a null argument. A format whose decoder is not built yet
// refuses Read and Write with that code and says so in the log.
#include "Core/UCXLib/IInterpreter.h"

class ServiceProvider;

class QVInterpreter : public IInterpreter {
public:
    HRESULT Initialize(int32_t kind, void* value) override;
    HRESULT Uninitialize() override { return S_OK; }
    HRESULT CanRead(bool* canRead) override;
    HRESULT CanWrite(bool* canWrite) override;
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;
    HRESULT GetComponentType(uint32_t* typeCode) override;
    HRESULT GetExtensionCount(int32_t* count) override;
    // The chunk formats have no extension: touches nothing and answers 1.
    HRESULT GetExtension(int32_t index, char16_t* buffer, int32_t capacity) override;

    ServiceProvider* GetServices() const noexcept { return services_; }

protected:
    QVInterpreter(const char16_t* source, HRESULT firstCode, uint32_t componentType);
    [[noreturn]] void Raise(int32_t line) const;
    [[noreturn]] void RefuseUnbuilt(const char16_t* mimeType, int32_t line) const;
    void SetServices(ServiceProvider* services) noexcept { services_ = services; }

private:
    const char16_t* source_;
    HRESULT firstCode_;
    uint32_t componentType_;
    ServiceProvider* services_ = nullptr;
};
