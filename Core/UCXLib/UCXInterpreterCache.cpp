#include "Core/UCXLib/UCXInterpreterCache.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/UCXLib/IInterpreter.h"
#include "Core/UCXLib/IInterpreterRegistry.h"

namespace {
constexpr const char16_t* kSource = u"Core\\UCXLib\\UCXInterpreterCache";
constexpr HRESULT kNoInterpreter = MakeHResult(0x80042EE1u);
constexpr int32_t kEntryCapacity = 256;
} // namespace

UCXInterpreterCache& UCXInterpreterCache::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static UCXInterpreterCache* const cache = new UCXInterpreterCache;
    return *cache;
}

UCXInterpreterCache::UCXInterpreterCache() { services_.SetService(kServiceAdapterFactory, &adapterFactory_); }

UCXInterpreterCache::~UCXInterpreterCache()
{
    try {
        Clear();
    } catch (...) {
    }
}

bool UCXInterpreterCache::GetInterpreter(const WideString& mimeType, IInterpreter** out)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!out)
        ThrowQVException(kSource, __LINE__, kNoInterpreter);
    *out = nullptr;
    bool result = false;
    const auto pooled = pool_.find(mimeType);
    if (pooled != pool_.end()) {
        *out = pooled->second;
        pool_.erase(pooled);
        result = true;
    } else {
        const auto entry = mimeTypes_.find(mimeType);
        if (entry != mimeTypes_.end())
            result = entry->second.registry->CreateInterpreter(mimeType.GetText(), out);
    }
    if (!*out)
        ThrowQVException(kSource, __LINE__, kNoInterpreter);
    (*out)->Initialize(kInterpreterServiceProvider, &services_);
    return result;
}

bool UCXInterpreterCache::GetInterpreterForExtension(const WideString& extension, IInterpreter** out)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto found = extensions_.find(extension);
    if (found == extensions_.end())
        return false;
    return GetInterpreter(found->second, out);
}

WideString UCXInterpreterCache::GetMimeTypeForExtension(const WideString& extension)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const auto found = extensions_.find(extension);
    if (found == extensions_.end())
        ThrowQVException(kSource, __LINE__, E_FAIL);
    return found->second;
}

bool UCXInterpreterCache::HasExtension(const WideString& extension)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return extensions_.count(extension) != 0;
}

bool UCXInterpreterCache::RegisterMimeType(const WideString& mimeType, const WideString& extension,
                                           IInterpreterRegistry* registry)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    mimeTypes_.emplace(mimeType, MimeEntry{extension, registry});
    if (extension.GetLength() > 0)
        extensions_.emplace(extension, mimeType);
    return true;
}

void UCXInterpreterCache::ReleaseInterpreter(const WideString& mimeType, IInterpreter* interpreter)
{
    if (!interpreter)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    pool_.emplace(mimeType, interpreter);
    interpreter->Uninitialize();
}

void UCXInterpreterCache::UnregisterRegistry(IInterpreterRegistry* registry)
{
    if (!registry)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t count = registry->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        char16_t mimeType[kEntryCapacity] = {};
        char16_t extension[kEntryCapacity] = {};
        if (!registry->GetEntry(i, kEntryCapacity - 1, mimeType, kEntryCapacity - 1, extension, nullptr))
            break;
        const auto pooled = pool_.find(WideString(mimeType));
        if (pooled != pool_.end()) {
            IInterpreter* interpreter = pooled->second;
            pool_.erase(pooled);
            registry->ReleaseInterpreter(mimeType, interpreter);
        }
    }
    for (auto it = mimeTypes_.begin(); it != mimeTypes_.end();) {
        if (it->second.registry == registry)
            it = mimeTypes_.erase(it);
        else
            ++it;
    }
}

void UCXInterpreterCache::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& [mimeType, interpreter] : pool_) {
        interpreter->Uninitialize();
        const auto entry = mimeTypes_.find(mimeType);
        if (entry != mimeTypes_.end())
            entry->second.registry->ReleaseInterpreter(mimeType.GetText(), interpreter);
    }
    pool_.clear();
    extensions_.clear();
}

size_t UCXInterpreterCache::GetPooledCount(const WideString& mimeType)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return pool_.count(mimeType);
}
