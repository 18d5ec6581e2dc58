#pragma once
// A player's presentations by id: created and registered on the UI thread,
// loaded, activated and destroyed on the control thread. The lock guards the
// map only; presentations are initialised, torn down and notices sent
// outside it, so what they call may call back in.
#include "Common/Code/HResult.h"
#include "Common/Code/WideString.h"
#include "Core/Presentation/IViewportListener.h"
#include "Core/TransM/LoadContext.h"
#include "Core/Utility/CriticalSection.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/ListenerList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CPresentation;
class InputStream;
class LoadProgressSink;
class OutputStream;
class PresentationEnvironment;

class CPresentationManager : public IViewportListener {
public:
    // Makes each new presentation; tests give presentations their own clock.
    using PresentationMaker = std::function<std::unique_ptr<CPresentation>()>;

    CPresentationManager();
    explicit CPresentationManager(PresentationMaker maker);
    CPresentationManager(const CPresentationManager&) = delete;
    CPresentationManager& operator=(const CPresentationManager&) = delete;
    // Deletes nothing: the owner calls DestroyAll first.
    ~CPresentationManager() override;

    bool SetOwner(int32_t playerId, PresentationEnvironment* environment);
    // Reports every presentation still held, then destroys each.
    void DestroyAll();
    // Ends the script world of every presentation held, on the thread that
    // calls (the worlds' own); the presentations stay.
    void DestroyScriptWorlds();
    // A new presentation, registered and initialised; its id.
    int32_t CreatePresentation();
    // The first half of a load: the presentation to load into, named after
    // its source. Raises 0x800457E7 for an id that is not registered.
    CPresentation* BeginLoad(int32_t id, const WideString& sourceUrl);
    // The second half, once the file has been read into `context`: the
    // presentation builds its instances and becomes ready and suspended.
    // A failed load builds nothing and leaves the presentation not ready;
    // `out` then receives the all-zero GUID.
    Guid* FinishLoad(Guid* out, CPresentation* presentation, LoadContext& context, HRESULT loadResult,
                     const Guid& documentId, bool keepSnapshot);
    // Loads a stream into a registered presentation and builds its
    // instances; `out` receives the document's id. A load that fails takes
    // back whatever it added to the library and builds nothing. Raises
    // 0x800457E7 for an id that is not registered.
    Guid* ParseInto(Guid* out, int32_t id, InputStream* stream, const WideString& sourceUrl,
                    LoadProgressSink* progressSink, bool keepSnapshot, const Guid* guidA, const Guid* guidB);
    // Resolves the URL against the base URL, opens it and loads it as
    // ParseInto does. A URL that cannot be opened raises 0x800457E6.
    Guid* LoadFromUrl(Guid* out, int32_t id, const WideString& url, LoadProgressSink* progressSink,
                      bool keepSnapshot, const Guid* guidA, const Guid* guidB);
    // Writes a registered presentation, or the subtree under documentId
    // when given, as a presentation file (isPresentation) or a project
    // file. Raises 0x800457E7 for an id that is not registered.
    void ExportPresentation(int32_t id, OutputStream* stream, bool isPresentation, int32_t flag,
                            const Guid* documentId);
    // The same into a URL, not resolved against the base URL. A local file
    // is replaced only once the whole file has been written.
    void ExportToUrl(int32_t id, const WideString& url, bool isPresentation, int32_t flag, const Guid* documentId);
    void DestroyPresentation(int32_t id);
    int32_t GetPresentationCount();
    CPresentation* FindPresentationUnlocked(int32_t id) const;
    CPresentation* FindPresentation(int32_t id);
    CPresentation* GetActivePresentation() { return FindPresentation(activeId_); }
    int32_t GetActivePresentationId() const { return activeId_; }
    // False when the id is active already; 0 deactivates.
    bool SetActivePresentation(int32_t id);
    // The host sets it while loads on other threads read it.
    void SetBaseUrl(const WideString& url);
    WideString GetBaseUrl() const;

    void OnViewportChanged(Rect viewport) override;

private:
    // 1 when the id is registered already, else 0.
    int32_t RegisterPresentation(CPresentation* presentation);

    int32_t playerId_ = 0;
    int32_t activeId_ = 0;
    std::map<int32_t, CPresentation*> presentations_;
    CriticalSection lock_;
    PresentationEnvironment* environment_ = nullptr;
    mutable std::mutex baseUrlLock_;
    WideString baseUrl_;
    ListenerList<IViewportListener> listeners_;
    PresentationMaker maker_;
};
