/*
 * Reads and writes assets with an interpreter borrowed from the cache for the length of one call.
 * An operation finds the interpreter by MIME type, or by the file extension of a URL, asks whether
 * it can read or write, checks that its component type equals the asset's, and then runs it on an
 * adapter around the asset. Failures in these operations leave as exceptions, after the
 * interpreter has gone back to the cache. The first coordinator constructed fills the cache from
 * the built-in registry, so that registry needs its rows before then.
 */
#include "Core/UCXLib/UCXCoordinator.h"

#include "Common/Code/FailureCause.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Common/Code/TuvikException.h"
#include "Core/Component/Asset.h"
#include "Core/Component/ComponentAdapter.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/IInterpreter.h"
#include "Core/UCXLib/UCXInterpreterCache.h"
#include "IO/DataOutputStream.h"
#include "IO/InputStream.h"
#include "IO/ProviderOutput.h"
#include "IO/StreamProvider.h"
#include "IO/StreamProviderFactory.h"
#include "IO/Url.h"

#include <atomic>
#include <memory>

namespace {
constexpr const char16_t* kUCXCoordinatorSource = u"Core\\UCXLib\\UCXCoordinator";
constexpr HRESULT kNullArgument = MakeHResult(0x80042EE0u);
constexpr HRESULT kNoInterpreter = MakeHResult(0x80042EE1u);
constexpr HRESULT kReadFailed = MakeHResult(0x80042EE2u);
constexpr HRESULT kWriteFailed = MakeHResult(0x80042EE3u);
constexpr HRESULT kCannotOpen = MakeHResult(0x80042EE5u);
constexpr HRESULT kWrongType = MakeHResult(0x80042EEAu);
constexpr int32_t kEntryCapacity = 256;

// Counts live coordinators, so that only the first fills the cache and only the last empties it.
std::atomic<int32_t> g_instances{0};

// Hands the interpreter back to the cache exactly once, whatever happens.
class BorrowedInterpreter {
public:
    BorrowedInterpreter() = default;
    BorrowedInterpreter(const BorrowedInterpreter&) = delete;
    BorrowedInterpreter& operator=(const BorrowedInterpreter&) = delete;
    ~BorrowedInterpreter() { GiveBack(); }

    IInterpreter** Slot() noexcept { return &interpreter_; }
    IInterpreter* operator->() const noexcept { return interpreter_; }
    explicit operator bool() const noexcept { return interpreter_ != nullptr; }
    // Must be called before the interpreter is given back, because ReleaseInterpreter takes the
    // type along with the pointer.
    void SetMimeType(const WideString& mimeType) { mimeType_ = mimeType; }
    void GiveBack() noexcept
    {
        if (!interpreter_)
            return;
        // The member is cleared before the release, so a second call, such as the destructor's
        // after an explicit GiveBack, finds null and returns.
        IInterpreter* interpreter = interpreter_;
        interpreter_ = nullptr;
        // The cache cannot refuse it: pooling an interpreter does not fail.
        Swallowing([&] { UCXInterpreterCache::Instance().ReleaseInterpreter(mimeType_, interpreter); });
    }

private:
    IInterpreter* interpreter_ = nullptr;
    WideString mimeType_;
};

std::unique_ptr<CComponentAdapter> AdapterOf(CAsset* asset)
{
    // The factory hands over a raw adapter; the unique_ptr deletes it when the operation ends or
    // throws.
    CComponentAdapter* adapter = nullptr;
    CComponentFactory::Instance().CreateAdapter(asset, &adapter);
    return std::unique_ptr<CComponentAdapter>(adapter);
}

void CheckComponentType(IInterpreter& interpreter, const CAsset& asset, HRESULT queryFailure)
{
    // Runs before the interpreter reads or writes, so one made for another type does not touch the
    // asset. A failed query raises the caller's code, while a mismatch raises kWrongType.
    uint32_t typeCode = 0;
    const HRESULT status = interpreter.GetComponentType(&typeCode);
    if (status < 0)
        RaiseQVException(kUCXCoordinatorSource, __LINE__, queryFailure, status);
    if (typeCode != asset.GetTypeCode())
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kWrongType);
}

bool CanDo(IInterpreter& interpreter, bool reading)
{
    bool can = false;
    const HRESULT status = reading ? interpreter.CanRead(&can) : interpreter.CanWrite(&can);
    if (status < 0)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, reading ? kReadFailed : kWriteFailed, status);
    return can;
}

// Raised from a read's catch: the code is the coordinator's, the cause
// stays the reader's.
[[noreturn]] void RaiseReadFailure(int32_t line)
{
    // The bare throw re-raises the exception being handled, so this may run only inside a catch
    // block; elsewhere it would end the process. The two known exception types have their cause
    // carried over; anything else becomes kReadFailed without one.
    try {
        throw;
    } catch (const CQVExceptionClass& error) {
        RaiseQVException(kUCXCoordinatorSource, line, kReadFailed, kReadFailed, FailureCause(error));
    } catch (const CIOException& error) {
        RaiseQVException(kUCXCoordinatorSource, line, kReadFailed, kReadFailed, FailureCause(error));
    } catch (...) {
        RaiseQVException(kUCXCoordinatorSource, line, kReadFailed, kReadFailed);
    }
}

// The text after the path's last '.', upper-cased (a-z only); empty when
// the path has no '.' past its first character.
WideString ExtensionKey(const WideString& path)
{
    const int32_t dot = path.ReverseFind('.');
    // "Chair.png" has its dot at 5 and gives "PNG". ".png" has it at 0 and gives an empty key, as
    // does "Chair.", where the loop has nothing to copy.
    if (dot <= 0)
        return WideString();
    std::u16string key;
    // The registry's rows hold extensions in upper case without the dot, so the key takes the same
    // form.
    for (int32_t i = dot + 1; i < path.GetLength(); ++i) {
        char16_t c = path.GetText()[i];
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        key.push_back(c);
    }
    return WideString(key.c_str());
}

// Takes the interpreter of the path's extension and its MIME type.
void TakeForExtension(const WideString& path, BorrowedInterpreter& interpreter, WideString& mimeType)
{
    UCXInterpreterCache& cache = UCXInterpreterCache::Instance();
    const WideString key = ExtensionKey(path);
    // An empty key is not looked up, because formats without an extension are registered with an
    // empty one.
    if (key.GetLength() > 0 && cache.HasExtension(key)) {
        mimeType = cache.GetMimeTypeForExtension(key);
        // The type is recorded before the interpreter arrives, so that the holder can give it back
        // whatever throws next.
        interpreter.SetMimeType(mimeType);
        cache.GetInterpreterForExtension(key, interpreter.Slot());
    }
    // Covers a path without an extension, an unknown extension and a cache that yields no
    // interpreter. The callers replace E_FAIL with their own read or write code.
    if (!interpreter)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, E_FAIL);
}
} // namespace

UCXCoordinator& UCXCoordinator::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static UCXCoordinator* const coordinator = new UCXCoordinator;
    return *coordinator;
}

UCXCoordinator::UCXCoordinator()
{
    // fetch_add returns the count before the addition, so 0 marks the first instance. A later one
    // relies on the rows that are already in the cache.
    if (g_instances.fetch_add(1) == 0)
        RegisterInterpreters(&BuiltInInterpreterRegistry::Instance());
}

UCXCoordinator::~UCXCoordinator()
{
    // fetch_sub returns the count before the subtraction: with two instances the first destructor
    // sees 2 and leaves the cache alone, the second sees 1 and empties it. Each step is guarded
    // separately, so a throw while clearing does not skip the unregistering.
    if (g_instances.fetch_sub(1) == 1) {
        // Teardown: what a failed step leaves goes with the process.
        Swallowing([] { UCXInterpreterCache::Instance().Clear(); });
        Swallowing([this] { UnregisterInterpreters(&BuiltInInterpreterRegistry::Instance()); });
    }
}

int32_t UCXCoordinator::GetInstanceCount() { return g_instances.load(); }

HRESULT UCXCoordinator::GetInterpreter(const WideString& mimeType, IInterpreter** out)
{
    if (!out)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kNoInterpreter);
    *out = nullptr;
    // An unknown type is answered with a failure code, not an exception. The caller must return
    // the interpreter through the cache's ReleaseInterpreter under the same MIME type.
    return UCXInterpreterCache::Instance().GetInterpreter(mimeType, out) ? S_OK : kNullArgument;
}

HRESULT UCXCoordinator::RegisterInterpreters(IInterpreterRegistry* registry)
{
    // 1 is not negative, so callers testing for a status below 0 do not see a null or empty
    // registry as a failure.
    if (!registry)
        return 1;
    const int32_t count = registry->GetCount();
    if (count <= 0)
        return 1;
    for (int32_t i = 0; i < count; ++i) {
        // The zero fill supplies the terminator: a text of 300 characters is cut to 255, which
        // leaves CopyTruncated no room to end it, and the untouched last element stays 0.
        char16_t mimeType[kEntryCapacity] = {};
        char16_t extension[kEntryCapacity] = {};
        uint32_t componentType = 0;
        // One character is kept back for the terminator.
        if (!registry->GetEntry(i, kEntryCapacity - 1, mimeType, kEntryCapacity - 1, extension, &componentType))
            return 1;
        UCXInterpreterCache::Instance().RegisterMimeType(WideString(mimeType), WideString(extension), registry);
    }
    return S_OK;
}

HRESULT UCXCoordinator::UnregisterInterpreters(IInterpreterRegistry* registry)
{
    UCXInterpreterCache::Instance().UnregisterRegistry(registry);
    return S_OK;
}

HRESULT UCXCoordinator::ReadAsset(InputStream* stream, const WideString& mimeType, const WideString& sourceUrl,
                                  CAsset* asset, Progress* progress)
{
    // Checked before the try, so kNullArgument reaches the caller as it is instead of turning into
    // kReadFailed.
    if (!stream || !asset)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kNullArgument);
    BorrowedInterpreter interpreter;
    interpreter.SetMimeType(mimeType);
    try {
        if (GetInterpreter(mimeType, interpreter.Slot()) < 0 || !interpreter)
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kNoInterpreter);
        if (!CanDo(*interpreter.operator->(), true))
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kReadFailed);
        CheckComponentType(*interpreter.operator->(), *asset, kReadFailed);
        const std::unique_ptr<CComponentAdapter> adapter = AdapterOf(asset);
        const HRESULT status =
            interpreter->Read(stream, mimeType.GetText(), sourceUrl.GetText(), adapter.get(), progress);
        if (status < 0)
            RaiseQVException(kUCXCoordinatorSource, __LINE__, kReadFailed, status);
        interpreter.GiveBack();
        return status;
    } catch (...) {
        interpreter.GiveBack();
        // Even kNoInterpreter and kWrongType leave as kReadFailed from here, with the cause taken
        // from the original failure.
        RaiseReadFailure(__LINE__);
    }
}

HRESULT UCXCoordinator::WriteAsset(OutputStream* stream, const WideString& mimeType, CAsset* asset,
                                   Progress* progress)
{
    if (!stream || !asset)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kNullArgument);
    BorrowedInterpreter interpreter;
    interpreter.SetMimeType(mimeType);
    try {
        QVLogMessage(1, kUCXCoordinatorSource, __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: MIME Type: %s, Asset Type: 0x%08X\"", mimeType,
                     asset->GetTypeCode());
        if (GetInterpreter(mimeType, interpreter.Slot()) < 0 || !interpreter)
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kNoInterpreter);
        QVLogMessage(1, kUCXCoordinatorSource, __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: Created Interpreter\"");
        if (!CanDo(*interpreter.operator->(), false))
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed);
        CheckComponentType(*interpreter.operator->(), *asset, kWriteFailed);
        const std::unique_ptr<CComponentAdapter> adapter = AdapterOf(asset);
        const HRESULT status = interpreter->Write(stream, mimeType.GetText(), adapter.get(), progress);
        // Logged before the test, so a failing status appears in the log too.
        QVLogMessage(1, kUCXCoordinatorSource, __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: Results from IInterpreter::Write(): 0x%08X\"",
                     static_cast<uint32_t>(status));
        if (status < 0)
            RaiseQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed, status);
        interpreter.GiveBack();
        return status;
    } catch (const CQVExceptionClass& error) {
        interpreter.GiveBack();
        QVLogMessage(1, kUCXCoordinatorSource, __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: Caught Tuvik Exception: 0x%08X\"",
                     static_cast<uint32_t>(error.GetCode()));
        // Unlike reading, writing to a stream keeps the original code, so a caller can tell
        // kNoInterpreter or kWrongType from kWriteFailed.
        throw;
    } catch (...) {
        interpreter.GiveBack();
        QVLogMessage(1, kUCXCoordinatorSource, __LINE__, QVLOG_UCXLIB, u"\"UCXLIB: Caught General Exception\"");
        RaiseQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed, kWriteFailed);
    }
}

HRESULT UCXCoordinator::ReadAssetFromUrl(const Url* url, CAsset* asset, Progress* progress)
{
    if (!url || !asset)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kNullArgument);
    BorrowedInterpreter interpreter;
    try {
        std::unique_ptr<StreamProvider> provider = OpenUrlStream(*url);
        if (!provider)
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kCannotOpen);
        const WideString path = provider->GetResourcePath();
        WideString mimeType;
        TakeForExtension(path, interpreter, mimeType);
        if (!CanDo(*interpreter.operator->(), true))
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kReadFailed);
        CheckComponentType(*interpreter.operator->(), *asset, kReadFailed);
        Stream* source = provider->GetInputStream();
        if (!source)
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kCannotOpen);
        InputStream input(source);
        const std::unique_ptr<CComponentAdapter> adapter = AdapterOf(asset);
        // The whole URL: a media interpreter opens the source itself.
        const WideString sourceUrl = provider->GetUrl().ToString();
        const HRESULT status =
            interpreter->Read(&input, mimeType.GetText(), sourceUrl.GetText(), adapter.get(), progress);
        if (status < 0)
            RaiseQVException(kUCXCoordinatorSource, __LINE__, kReadFailed, status);
        source->Close();
        interpreter.GiveBack();
        return status;
    } catch (...) {
        interpreter.GiveBack();
        RaiseReadFailure(__LINE__);
    }
}

HRESULT UCXCoordinator::WriteAssetToUrl(const Url* url, CAsset* asset, Progress* progress)
{
    if (!url || !asset)
        ThrowQVException(kUCXCoordinatorSource, __LINE__, kNullArgument);
    BorrowedInterpreter interpreter;
    try {
        // The anchor is dropped before opening; reading opens the URL as given.
        std::unique_ptr<StreamProvider> provider = OpenUrlStream(Url(url->GetTextBeforeAnchor()));
        if (!provider)
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kCannotOpen);
        const WideString path = provider->GetResourcePath();
        WideString mimeType;
        TakeForExtension(path, interpreter, mimeType);
        if (!CanDo(*interpreter.operator->(), false))
            ThrowQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed);
        CheckComponentType(*interpreter.operator->(), *asset, kWriteFailed);
        HRESULT status = S_OK;
        WriteThroughProvider(*provider, [&](OutputSink& sink) {
            DataOutputStream output(&sink);
            const std::unique_ptr<CComponentAdapter> adapter = AdapterOf(asset);
            status = interpreter->Write(&output, mimeType.GetText(), adapter.get(), progress);
            // Raising inside the callback makes the failure pass through WriteThroughProvider,
            // which would otherwise see a normal return after a failed write.
            if (status < 0)
                RaiseQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed, status);
        });
        interpreter.GiveBack();
        return status;
    } catch (...) {
        interpreter.GiveBack();
        // Any failure inside the try, whatever its own code, reaches the caller as kWriteFailed.
        RaiseQVException(kUCXCoordinatorSource, __LINE__, kWriteFailed, kWriteFailed);
    }
}
