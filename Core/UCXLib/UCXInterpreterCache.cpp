/*
 * Lends interpreters out and takes them back, so that an idle one is reused before a new one is
 * made. An instance moves from its registry or the pool into the record of those handed out, and
 * on release back into the pool or, once its registry has been unregistered, to destruction. The
 * record carries the maker along, because the MIME type's entry may be gone by the time the
 * instance returns. Callers release an instance under the MIME type they took it under.
 */
#include "Core/UCXLib/UCXInterpreterCache.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/UCXLib/IInterpreter.h"
#include "Core/UCXLib/IInterpreterRegistry.h"

namespace {
constexpr const char16_t* kUCXInterpreterCacheSource = u"Core\\UCXLib\\UCXInterpreterCache";
constexpr HRESULT kNoCachedInterpreter = MakeHResult(0x80042EE1u);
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
    // Teardown: an interpreter its registry cannot destroy goes with the
    // process.
    Swallowing([this] { Clear(); });
}

bool UCXInterpreterCache::GetInterpreter(const WideString& mimeType, IInterpreter** out)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!out)
        ThrowQVException(kUCXInterpreterCacheSource, __LINE__, kNoCachedInterpreter);
    *out = nullptr;
    bool result = false;
    IInterpreterRegistry* maker = nullptr;
    const auto pooled = pool_.find(mimeType);
    if (pooled != pool_.end()) {
        *out = pooled->second.interpreter;
        maker = pooled->second.maker;
        // Taken out of the pool so that no second caller gets the same instance; the iterator is
        // dead after this, hence the copies above.
        pool_.erase(pooled);
        result = true;
    } else if (IInterpreterRegistry* registry = RegistryOf(mimeType)) {
        result = registry->CreateInterpreter(mimeType.GetText(), out);
        maker = registry;
    }
    // Only a null instance counts as failure here; a false from a registry that still filled one
    // in is passed on as the return value.
    if (!*out)
        ThrowQVException(kUCXInterpreterCacheSource, __LINE__, kNoCachedInterpreter);
    handedOut_[*out] = HandedOut{maker, false};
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
        ThrowQVException(kUCXInterpreterCacheSource, __LINE__, E_FAIL);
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
    // The two maps are filled independently, so a MIME type already registered can still gain a
    // second extension.
    mimeTypes_.emplace(mimeType, MimeEntry{extension, registry});
    if (extension.GetLength() > 0)
        extensions_.emplace(extension, mimeType);
    return true;
}

IInterpreterRegistry* UCXInterpreterCache::RegistryOf(const WideString& mimeType) const
{
    const auto entry = mimeTypes_.find(mimeType);
    return entry == mimeTypes_.end() ? nullptr : entry->second.registry;
}

void UCXInterpreterCache::Destroy(const WideString& mimeType, const PooledInterpreter& pooled)
{
    if (pooled.maker)
        pooled.maker->ReleaseInterpreter(mimeType.GetText(), pooled.interpreter);
}

void UCXInterpreterCache::ReleaseInterpreter(const WideString& mimeType, IInterpreter* interpreter)
{
    if (!interpreter)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    PooledInterpreter pooled{interpreter, nullptr};
    bool orphaned = false;
    const auto out = handedOut_.find(interpreter);
    if (out != handedOut_.end()) {
        pooled.maker = out->second.maker;
        orphaned = out->second.orphaned;
        handedOut_.erase(out);
    } else {
        // Not on record as handed out, so the MIME type's present registry is taken as the maker;
        // with none, the maker stays null and Destroy does nothing.
        pooled.maker = RegistryOf(mimeType);
    }
    // Its registry is gone from the cache: it must not be handed out again.
    if (orphaned) {
        interpreter->Uninitialize();
        Destroy(mimeType, pooled);
        return;
    }
    pool_.emplace(mimeType, pooled);
    interpreter->Uninitialize();
}

void UCXInterpreterCache::UnregisterRegistry(IInterpreterRegistry* registry)
{
    if (!registry)
        return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto it = pool_.begin(); it != pool_.end();) {
        if (it->second.maker == registry) {
            // Copied first, since erase frees the node holding both and Destroy still needs them.
            // No Uninitialize here: ReleaseInterpreter did that when it pooled the instance.
            const PooledInterpreter pooled = it->second;
            const WideString mimeType = it->first;
            it = pool_.erase(it);
            Destroy(mimeType, pooled);
        } else {
            ++it;
        }
    }
    // These are still in use, so they are only marked. The maker stays on record and is called on
    // release, so the registry must outlive them.
    for (auto& [interpreter, out] : handedOut_) {
        if (out.maker == registry)
            out.orphaned = true;
    }
    for (auto it = mimeTypes_.begin(); it != mimeTypes_.end();) {
        if (it->second.registry == registry)
            it = mimeTypes_.erase(it);
        else
            ++it;
    }
}

// Keeps the MIME types and the record of instances handed out: lookups by MIME type go on working,
// while those by extension find nothing until it is registered again.
void UCXInterpreterCache::Clear()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& [mimeType, pooled] : pool_) {
        pooled.interpreter->Uninitialize();
        Destroy(mimeType, pooled);
    }
    pool_.clear();
    extensions_.clear();
}

// Counts idle instances only: two released under one MIME type give 2, and after the next
// GetInterpreter for it 1.
size_t UCXInterpreterCache::GetPooledCount(const WideString& mimeType)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return pool_.count(mimeType);
}
