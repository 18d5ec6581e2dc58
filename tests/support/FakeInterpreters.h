#pragma once
// Interpreters and a registry made for tests: the interpreter records what
// it is asked to read (bytes and source URL) and, when told it may write,
// writes the given bytes; the registry counts what it makes and destroys, and
// ScopedInterpreterRegistry puts the registry in place of the built-in one
// for the coordinator while it lives.
#include "Core/UCXLib/IInterpreter.h"
#include "Core/UCXLib/IInterpreterRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

class FakeInterpreter : public IInterpreter {
public:
    explicit FakeInterpreter(uint32_t typeCode) : typeCode_(typeCode) {}
    HRESULT Initialize(int32_t kind, void* value) override;
    HRESULT Uninitialize() override;
    HRESULT CanRead(bool* canRead) override;
    HRESULT CanWrite(bool* canWrite) override;
    HRESULT Read(InputStream* input, const char16_t* mimeType, const char16_t* sourceUrl,
                 CComponentAdapter* adapter, Progress* progress) override;
    HRESULT Write(OutputStream* output, const char16_t* mimeType, CComponentAdapter* adapter,
                  Progress* progress) override;
    HRESULT GetComponentType(uint32_t* typeCode) override;
    HRESULT GetExtensionCount(int32_t* count) override;
    HRESULT GetExtension(int32_t index, char16_t* buffer, int32_t capacity) override;

    // Every interpreter's reads, in order: the bytes of each.
    static std::vector<std::vector<uint8_t>>& Reads();
    static std::vector<std::u16string>& SourceUrls();
    static HRESULT& ReadResult();
    // When not empty, Read raises E_FAIL with this message instead of
    // answering ReadResult, as a reader that says why.
    static std::u16string& ReadFailure();
    // CanWrite answers this; false unless a test says otherwise.
    static bool& Writable();
    // What Write puts out before it answers WriteResult.
    static std::vector<uint8_t>& WriteBytes();
    static HRESULT& WriteResult();
    bool initialized = false;
    int32_t uninitializeCalls = 0;

private:
    uint32_t typeCode_;
};

class FakeInterpreterRegistry : public IInterpreterRegistry {
public:
    struct Row {
        std::u16string mimeType;
        std::u16string extension;
        uint32_t typeCode;
    };
    explicit FakeInterpreterRegistry(std::vector<Row> rows) : rows_(std::move(rows)) {}

    int32_t GetCount() const override { return static_cast<int32_t>(rows_.size()); }
    bool GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType, int32_t extensionCapacity,
                  char16_t* extension, uint32_t* componentType) const override;
    bool CreateInterpreter(const char16_t* mimeType, IInterpreter** out) override;
    void ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter) override;

    int32_t created = 0;
    int32_t destroyed = 0;

private:
    std::vector<Row> rows_;
};

class ScopedInterpreterRegistry {
public:
    explicit ScopedInterpreterRegistry(FakeInterpreterRegistry& registry);
    ~ScopedInterpreterRegistry();
    ScopedInterpreterRegistry(const ScopedInterpreterRegistry&) = delete;
    ScopedInterpreterRegistry& operator=(const ScopedInterpreterRegistry&) = delete;

private:
    FakeInterpreterRegistry& registry_;
};
