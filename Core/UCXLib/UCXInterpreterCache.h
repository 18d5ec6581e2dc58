#pragma once
// The process-wide pool of idle interpreters and the maps that say which
// registry makes interpreters for a MIME type and which MIME type a file
// extension stands for. The first registration of a MIME type or an
// extension wins. Every operation holds the re-entrant lock.
#include "Common/Code/WideString.h"
#include "Core/UCXLib/AdapterFactory.h"
#include "Core/UCXLib/ServiceProvider.h"

#include <map>
#include <mutex>

class IInterpreter;
class IInterpreterRegistry;

class UCXInterpreterCache {
public:
    static UCXInterpreterCache& Instance();

    UCXInterpreterCache();
    UCXInterpreterCache(const UCXInterpreterCache&) = delete;
    UCXInterpreterCache& operator=(const UCXInterpreterCache&) = delete;
    virtual ~UCXInterpreterCache();

    // A pooled instance, or a new one from the MIME type's registry, handed
    // the service provider. A null out, or no interpreter to be had, raises
    // 0x80042EE1.
    bool GetInterpreter(const WideString& mimeType, IInterpreter** out);
    // False when the extension is not mapped.
    bool GetInterpreterForExtension(const WideString& extension, IInterpreter** out);
    // Raises E_FAIL for an extension that is not mapped.
    WideString GetMimeTypeForExtension(const WideString& extension);
    bool HasExtension(const WideString& extension);
    bool RegisterMimeType(const WideString& mimeType, const WideString& extension, IInterpreterRegistry* registry);
    // Pools the interpreter under the MIME type it was taken under; null is
    // ignored. One whose registry was unregistered while it was out is
    // destroyed instead.
    void ReleaseInterpreter(const WideString& mimeType, IInterpreter* interpreter);
    // Destroys every pooled instance the registry made (each through it) and
    // forgets its MIME types; instances it made that are still out are
    // destroyed when they come back.
    void UnregisterRegistry(IInterpreterRegistry* registry);
    // Destroys every pooled instance and forgets the extensions.
    void Clear();

    size_t GetPooledCount(const WideString& mimeType);

private:
    struct MimeEntry {
        WideString extension;
        IInterpreterRegistry* registry = nullptr;
    };
    // The registry that made an instance, which alone may destroy it; null
    // when the cache does not know it.
    struct PooledInterpreter {
        IInterpreter* interpreter = nullptr;
        IInterpreterRegistry* maker = nullptr;
    };
    struct HandedOut {
        IInterpreterRegistry* maker = nullptr;
        bool orphaned = false;
    };

    IInterpreterRegistry* RegistryOf(const WideString& mimeType) const;
    static void Destroy(const WideString& mimeType, const PooledInterpreter& pooled);

    std::recursive_mutex lock_;
    std::multimap<WideString, PooledInterpreter> pool_;
    std::map<IInterpreter*, HandedOut> handedOut_;
    ServiceProvider services_;
    std::map<WideString, MimeEntry> mimeTypes_;
    std::map<WideString, WideString> extensions_;
    AdapterFactory adapterFactory_;
};
