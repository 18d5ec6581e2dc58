/*
 * Supplies interpreters that record their input and a registry that hands them out by MIME type.
 * The coordinator, not the test, asks for the interpreters, so what they record and how they
 * answer sits in static storage shared by every instance. ScopedInterpreterRegistry swaps the
 * registries and resets that storage, so a test sets its answers after making the scope and reads
 * the records afterwards.
 */
#include "tests/support/FakeInterpreters.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Core/UCXLib/UCXInterpreterCache.h"
#include "IO/InputStream.h"
#include "IO/OutputStream.h"

HRESULT FakeInterpreter::Initialize(int32_t kind, void*)
{
    // Any other kind sets the flag back to false.
    initialized = kind == kInterpreterServiceProvider;
    return S_OK;
}

HRESULT FakeInterpreter::Uninitialize()
{
    ++uninitializeCalls;
    return S_OK;
}

HRESULT FakeInterpreter::CanRead(bool* canRead)
{
    *canRead = true;
    return S_OK;
}

HRESULT FakeInterpreter::CanWrite(bool* canWrite)
{
    *canWrite = Writable();
    return S_OK;
}

HRESULT FakeInterpreter::Read(InputStream* input, const char16_t*, const char16_t* sourceUrl, CComponentAdapter*,
                              Progress*)
{
    // A null URL is filed as an empty string, so that entry n here belongs to entry n of Reads.
    SourceUrls().emplace_back(sourceUrl ? sourceUrl : u"");
    std::vector<uint8_t> bytes;
    uint8_t piece[256];
    // Reads up to 256 bytes at a time until the stream gives 0 or a negative count, so the length
    // need not be known beforehand.
    for (int32_t got; (got = input->Read(piece, sizeof piece)) > 0;)
        bytes.insert(bytes.end(), piece, piece + got);
    // Filed before the failure is raised, so a read that is made to fail is still recorded.
    Reads().push_back(bytes);
    if (!ReadFailure().empty())
        RaiseQVException(u"Tests\\FakeInterpreter", __LINE__, E_FAIL, 1, WideString(ReadFailure().c_str()));
    return ReadResult();
}

HRESULT FakeInterpreter::Write(OutputStream* output, const char16_t*, CComponentAdapter*, Progress*)
{
    if (!Writable())
        return E_NOTIMPL;
    const std::vector<uint8_t>& bytes = WriteBytes();
    output->WriteFully(bytes.data(), static_cast<int32_t>(bytes.size()));
    return WriteResult();
}

HRESULT FakeInterpreter::GetComponentType(uint32_t* typeCode)
{
    *typeCode = typeCode_;
    return S_OK;
}

HRESULT FakeInterpreter::GetExtensionCount(int32_t* count)
{
    *count = 0;
    return S_OK;
}

// 1 is a success code other than S_OK; it goes with the count of 0 above, as no index has an
// extension.
HRESULT FakeInterpreter::GetExtension(int32_t, char16_t*, int32_t) { return 1; }

std::vector<std::vector<uint8_t>>& FakeInterpreter::Reads()
{
    // Made on first use and kept until the program ends, so the records outlive the interpreter
    // that filed them.
    static std::vector<std::vector<uint8_t>> reads;
    return reads;
}

std::vector<std::u16string>& FakeInterpreter::SourceUrls()
{
    static std::vector<std::u16string> urls;
    return urls;
}

HRESULT& FakeInterpreter::ReadResult()
{
    static HRESULT result = S_OK;
    return result;
}

std::u16string& FakeInterpreter::ReadFailure()
{
    static std::u16string message;
    return message;
}

bool& FakeInterpreter::Writable()
{
    static bool writable = false;
    return writable;
}

std::vector<uint8_t>& FakeInterpreter::WriteBytes()
{
    static std::vector<uint8_t> bytes;
    return bytes;
}

HRESULT& FakeInterpreter::WriteResult()
{
    static HRESULT result = S_OK;
    return result;
}

bool FakeInterpreterRegistry::GetEntry(int32_t index, int32_t mimeCapacity, char16_t* mimeType,
                                       int32_t extensionCapacity, char16_t* extension, uint32_t* componentType) const
{
    if (index < 0 || index >= GetCount())
        return false;
    const Row& row = rows_[static_cast<size_t>(index)];
    CopyTruncated(row.mimeType.c_str(), mimeType, mimeCapacity);
    CopyTruncated(row.extension.c_str(), extension, extensionCapacity);
    // The type code is optional: a caller that passes null gets only the two strings.
    if (componentType)
        *componentType = row.typeCode;
    return true;
}

bool FakeInterpreterRegistry::CreateInterpreter(const char16_t* mimeType, IInterpreter** out)
{
    for (const Row& row : rows_) {
        // Compares the whole text exactly, including case, and the first matching row wins if a
        // type is listed twice.
        if (row.mimeType == mimeType) {
            *out = new FakeInterpreter(row.typeCode);
            ++created;
            return true;
        }
    }
    return false;
}

void FakeInterpreterRegistry::ReleaseInterpreter(const char16_t* mimeType, IInterpreter* interpreter)
{
    for (const Row& row : rows_) {
        if (row.mimeType == mimeType) {
            // Deletes what CreateInterpreter made with new; the two counters match once every
            // interpreter made has come back.
            delete interpreter;
            ++destroyed;
            return;
        }
    }
}

// Keeps a reference to the registry, so the registry must outlive this scope.
ScopedInterpreterRegistry::ScopedInterpreterRegistry(FakeInterpreterRegistry& registry) : registry_(registry)
{
    UCXCoordinator& coordinator = UCXCoordinator::Instance();
    coordinator.UnregisterInterpreters(&BuiltInInterpreterRegistry::Instance());
    coordinator.RegisterInterpreters(&registry_);
    // The static state survives from one test to the next, so each scope starts with empty
    // records, successful results and writing switched off.
    FakeInterpreter::Reads().clear();
    FakeInterpreter::SourceUrls().clear();
    FakeInterpreter::ReadResult() = S_OK;
    FakeInterpreter::ReadFailure().clear();
    FakeInterpreter::Writable() = false;
    FakeInterpreter::WriteBytes().clear();
    FakeInterpreter::WriteResult() = S_OK;
}

ScopedInterpreterRegistry::~ScopedInterpreterRegistry()
{
    UCXCoordinator& coordinator = UCXCoordinator::Instance();
    // Every pooled instance goes back to the registry that made it.
    coordinator.UnregisterInterpreters(&registry_);
    coordinator.RegisterInterpreters(&BuiltInInterpreterRegistry::Instance());
}
