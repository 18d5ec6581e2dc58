/*
 * Keeps a player's presentations in a map by id and takes them through creation, loading,
 * activation, export and destruction. SetOwner comes first, because the player id and the
 * environment's script hosts are handed over while a presentation is being created. A load reads a
 * stream into the presentation's library, then has the presentation build its instances from the
 * time contexts that were read. The map holds plain pointers that the manager owns; lock_ guards
 * the map, and the base URL has a lock of its own.
 */
#include "Core/Presentation/PresentationManager.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Library/Library.h"
#include "Core/TransM/Transmogrifier.h"
#include "IO/FileStreamProvider.h"
#include "IO/InputStream.h"
#include "IO/StreamProviderFactory.h"
#include "IO/Url.h"
#include "IO/OutputStream.h"
#include "IO/ReplacingFileSink.h"
#include "Core/Presentation/PresentationEnvironment.h"
#include "Core/Utility/ClientMode.h"

#include <utility>
#include <mutex>
#include <vector>

namespace {
constexpr const char16_t* kPresentationManagerSource = u"Core\\Component\\PresentationManager";
// LoadFromUrl uses the same code for a URL that cannot be opened, so the code alone does not tell
// the two cases apart.
constexpr HRESULT kNullPresentation = MakeHResult(0x800457E6u);
constexpr HRESULT kNoPresentation = MakeHResult(0x800457E7u);
constexpr int32_t kLeakLineLimit = 512;
} // namespace

CPresentationManager::CPresentationManager()
    : CPresentationManager([] { return std::make_unique<CPresentation>(); })
{
}

CPresentationManager::CPresentationManager(PresentationMaker maker) : maker_(std::move(maker)) {}

// Deletes no presentation, since the map holds plain pointers; DestroyAll is what frees them.
CPresentationManager::~CPresentationManager() = default;

bool CPresentationManager::SetOwner(int32_t playerId, PresentationEnvironment* environment)
{
    playerId_ = playerId;
    environment_ = environment;
    return true;
}

int32_t CPresentationManager::CreatePresentation()
{
    // The unique_ptr owns the presentation until it is registered and initialised. If that raises,
    // the entry is erased under the lock first, and the presentation is deleted during unwinding
    // after the lock has been let go.
    std::unique_ptr<CPresentation> made = maker_();
    CPresentation* presentation = made.get();
    const int32_t id = presentation ? presentation->GetId() : 0;
    try {
        if (RegisterPresentation(presentation) != 0)
            return id; // ids are unique: not reached
    } catch (...) {
        // A presentation that failed to initialise is not left registered.
        std::lock_guard hold(lock_);
        // For a null presentation the id is 0, which matches no entry because ids start at 1.
        presentations_.erase(id);
        throw;
    }
    made.release();
    // Added last, so a viewport change does not reach a presentation that is still being
    // initialised.
    listeners_.Add(presentation);
    return id;
}

// Puts the presentation in the map, then initialises it; answers 1 without initialising when the
// id is taken. The lock covers just the insertion, so the hosts and Init can call back into the
// manager, and the presentation can be found by id before Init has finished.
int32_t CPresentationManager::RegisterPresentation(CPresentation* presentation)
{
    {
        std::lock_guard hold(lock_);
        if (!presentation)
            ThrowQVException(kPresentationManagerSource, 157, kNullPresentation);
        if (!presentations_.emplace(presentation->GetId(), presentation).second)
            return 1;
    }
    IScriptHost* scriptHost = environment_ ? environment_->GetScriptHost() : nullptr;
    IScriptMouseHost* mouseHost = environment_ ? environment_->GetScriptMouseHost() : nullptr;
    IScriptWindowHost* windowHost = environment_ ? environment_->GetScriptWindowHost() : nullptr;
    IScriptKeyHost* keyHost = environment_ ? environment_->GetScriptKeyHost() : nullptr;
    // Must come before Init, which creates the script world through whichever object is set by
    // then.
    if (environment_)
        presentation->SetScriptWorld(environment_->MakeScriptWorld());
    presentation->Init(playerId_, scriptHost, mouseHost, windowHost, keyHost);
    if (environment_) {
        // Host objects are added after Init, when the script world that takes them has been
        // created.
        bool started = false;
        IScriptableObject* object = nullptr;
        while (environment_->NextHostObject(&started, &object))
            presentation->AddHostObject(object);
    }
    return 0;
}

void CPresentationManager::DestroyScriptWorlds()
{
    std::lock_guard hold(lock_);
    for (const auto& [id, presentation] : presentations_) {
        // Events are switched off first, so that taking the world down does not run handlers in
        // it. The presentations themselves stay registered.
        presentation->GetDOMManager()->DisableEvents();
        presentation->GetDOMManager()->DestroyScriptWorld();
    }
}

void CPresentationManager::SetBaseUrl(const WideString& url)
{
    std::lock_guard hold(baseUrlLock_);
    baseUrl_ = url;
}

WideString CPresentationManager::GetBaseUrl() const
{
    // The copy is made under the lock, so the caller can use it while another thread sets a new
    // URL.
    std::lock_guard hold(baseUrlLock_);
    return baseUrl_;
}

CPresentation* CPresentationManager::BeginLoad(int32_t id, const WideString& sourceUrl)
{
    CPresentation* presentation = FindPresentation(id);
    if (!presentation)
        ThrowQVException(kPresentationManagerSource, 309, kNoPresentation);
    const WideString baseUrl = GetBaseUrl();
    // In client mode a base URL, when one is set, replaces the source URL of the load; otherwise
    // the URL given is used. The choice also names the library and decides what
    // CreateComponentFromUrl may read.
    presentation->SetSourceUrl(IsClientMode() && baseUrl.GetLength() > 0 ? baseUrl : sourceUrl);
    return presentation;
}

Guid* CPresentationManager::ParseInto(Guid* out, int32_t id, InputStream* stream, const WideString& sourceUrl,
                                      LoadProgressSink* progressSink, bool keepSnapshot, const Guid* guidA,
                                      const Guid* guidB)
{
    CPresentation* presentation = BeginLoad(id, sourceUrl);
    LoadContext context;
    context.library = presentation->GetLibrary();
    context.presentation = presentation;
    context.progressSink = progressSink;
    // Marks the library's state before the load, the point a failed load is rolled back to.
    const CLibrary::Contents before = context.library->GetContents();
    HRESULT result = S_OK;
    Guid documentId;
    {
        // The parsed form is done with once converted: freed before the
        // instances are built, it does not add to the load's peak.
        Transmogrifier loader;
        result = loader.Load(stream, context, guidA, guidB);
        loader.GetDocumentGuid(documentId);
    }
    // A half-converted file would leave assets and decoded items that no
    // instance refers to, or a library that later resolves half a tree.
    if (result < 0)
        context.library->RollBackTo(before);
    // Called for a failed load as well, where it just answers an empty id. The time contexts live
    // in `context`, so they outlast the loader freed above.
    return FinishLoad(out, presentation, context, result, documentId, keepSnapshot);
}

Guid* CPresentationManager::LoadFromUrl(Guid* out, int32_t id, const WideString& url, LoadProgressSink* progressSink,
                                        bool keepSnapshot, const Guid* guidA, const Guid* guidB)
{
    constexpr HRESULT kCannotOpen = MakeHResult(0x800457E6u);
    std::unique_ptr<StreamProvider> provider;
    try {
        // The stream is opened at the URL resolved against the base URL, but the parse below is
        // given the URL as the caller wrote it.
        provider = OpenUrlStream(Url::Combine(GetBaseUrl(), url));
    } catch (const CIOException&) {
        // Unknown schemes and unreadable files: the caller hears of the URL.
    }
    if (!provider)
        ThrowQVException(kPresentationManagerSource, 281, kCannotOpen, url);
    Stream* stream = nullptr;
    try {
        stream = provider->GetInputStream();
    } catch (const CIOException&) {
        // No stream: raised just below with the URL that did not open.
    }
    if (!stream)
        ThrowQVException(kPresentationManagerSource, 284, kCannotOpen, url);
    // The provider stays in scope until the parse is over, because the stream was obtained from
    // it.
    InputStream input(stream);
    return ParseInto(out, id, &input, url, progressSink, keepSnapshot, guidA, guidB);
}

// Turns a successful load into instances and answers the id from MergeState. `out` is cleared at
// the start and set at the very end, so it stays empty if the load failed or MergeState raises.
Guid* CPresentationManager::FinishLoad(Guid* out, CPresentation* presentation, LoadContext& context,
                                       HRESULT loadResult, const Guid& documentId, bool keepSnapshot)
{
    out->Clear();
    // The sink has told the player of the failure; half-read contexts would
    // only make a broken presentation look ready.
    if (loadResult < 0)
        return out;
    if (context.olderVersion && environment_)
        environment_->OnNotify(PresentationEnvironment::kNotifyOlderVersion, presentation->GetId());
    // The kept snapshot takes the load's contexts whole (a copy would clone
    // every value) and the instances are built from it.
    if (keepSnapshot)
        presentation->SetLoadSnapshot(std::move(context.contexts));
    // After the move the contexts in `context` must not be read, so this picks the snapshot under
    // the same condition as the move above.
    const TimeContextMap& contexts = keepSnapshot ? presentation->GetLoadSnapshot() : context.contexts;
    Guid result;
    presentation->MergeState(&result, contexts, documentId);
    *out = result;
    return out;
}

void CPresentationManager::ExportPresentation(int32_t id, OutputStream* stream, bool isPresentation, int32_t flag,
                                              const Guid* documentId)
{
    CPresentation* presentation = FindPresentation(id);
    if (!presentation)
        ThrowQVException(kPresentationManagerSource, 382, kNoPresentation);
    ExportContext context;
    context.library = presentation->GetLibrary();
    context.presentation = presentation;
    Transmogrifier exporter;
    exporter.Export(stream, isPresentation, flag, context, documentId);
}

void CPresentationManager::ExportToUrl(int32_t id, const WideString& url, bool isPresentation, int32_t flag,
                                       const Guid* documentId)
{
    const Url target(url);
    std::unique_ptr<StreamProvider> provider;
    try {
        provider = CreateStreamProvider(target);
    } catch (const CIOException&) {
        // No provider: raised just below.
    }
    // A scheme without a provider and one whose creation throws end in the same failure.
    if (!provider)
        ThrowQVException(kPresentationManagerSource, 355, kNullPresentation);
    if (dynamic_cast<FileStreamProvider*>(provider.get())) {
        // Through a temporary file: a failed export must not leave a cut
        // file, nor destroy the one it would have replaced.
        ReplacingFileSink file(provider->GetResourcePath());
        OutputStream stream(&file);
        ExportPresentation(id, &stream, isPresentation, flag, documentId);
        // Reached just when the export has returned. A raise, for an unknown id for instance,
        // leaves the sink uncommitted and the old file in place.
        file.Commit();
        return;
    }
    OutputSink* sink = provider->GetOutputStream();
    if (!sink)
        ThrowQVException(kPresentationManagerSource, 358, kNullPresentation);
    OutputStream stream(sink);
    // Here the export goes straight to the provider's sink, so a failure midway may leave partial
    // output behind.
    ExportPresentation(id, &stream, isPresentation, flag, documentId);
    stream.Flush();
}

bool CPresentationManager::SetActivePresentation(int32_t id)
{
    // Activating the active presentation again does nothing and sends no notice.
    if (id == activeId_)
        return false;
    CPresentation* next = FindPresentation(id);
    const int32_t previousId = activeId_;
    // The old scene is switched off before the new one is switched on: going from 1 to 2
    // deactivates 1, activates 2 and notifies with 2. An id without a presentation, such as 0,
    // just deactivates the old one, and the notice is still sent.
    activeId_ = id;
    CPresentation* previous = FindPresentation(previousId);
    if (previous)
        previous->ActivateScene(false);
    if (next)
        next->ActivateScene(true);
    if (environment_)
        environment_->OnNotify(PresentationEnvironment::kNotifyPresentationActivated, id);
    return true;
}

void CPresentationManager::DestroyPresentation(int32_t id)
{
    // Done while the presentation is still in the map, so its scene can be found and deactivated.
    if (id == activeId_)
        SetActivePresentation(0);
    CPresentation* presentation = FindPresentation(id);
    if (presentation) {
        presentation->Teardown();
        // Taken off the listeners before the delete, so that no viewport change is sent to a
        // deleted object.
        listeners_.Remove(presentation);
    }
    std::lock_guard hold(lock_);
    // Looked up again because the lock was not held during Teardown; the delete happens just when
    // the entry is still there.
    const auto found = presentations_.find(id);
    if (found != presentations_.end()) {
        presentations_.erase(found);
        delete presentation;
    }
}

// Logs what is still registered as leaked, then destroys it. The ids are collected first because
// DestroyPresentation takes the lock itself and erases from the map that the loop is walking.
void CPresentationManager::DestroyAll()
{
    std::vector<int32_t> ids;
    {
        std::lock_guard hold(lock_);
        if (!presentations_.empty())
            QVLogMessage(1, kPresentationManagerSource, 88, QVLOG_COMPONENT, u"\"COMPONENT: Presentation Leaks Detected: \"");
        for (const auto& [id, presentation] : presentations_) {
            if (!presentation)
                continue;
            ids.push_back(id);
            // The name, not the address: an address tells a reader nothing
            // and would not fit the old eight digits anyway.
            std::string name = Utf16ToUtf8Lossy(presentation->GetName().View());
            WideString line;
            WideString::Format(line, "COMPONENT:     - Presentation ID: %-15ld\t Presentation: %s",
                               static_cast<long>(id), name.c_str());
            // A presentation's name can be of any length, so the log line is cut to 512
            // characters.
            if (line.GetLength() > kLeakLineLimit)
                line = line.Mid(0, kLeakLineLimit);
            QVLogMessage(1, kPresentationManagerSource, 114, QVLOG_COMPONENT, u"\"%s\"", line);
        }
    }
    for (int32_t id : ids)
        DestroyPresentation(id);
    activeId_ = 0;
}

int32_t CPresentationManager::GetPresentationCount()
{
    std::lock_guard hold(lock_);
    return static_cast<int32_t>(presentations_.size());
}

// The caller must hold lock_. An unknown id gives null.
CPresentation* CPresentationManager::FindPresentationUnlocked(int32_t id) const
{
    const auto found = presentations_.find(id);
    return found == presentations_.end() ? nullptr : found->second;
}

CPresentation* CPresentationManager::FindPresentation(int32_t id)
{
    // The lock protects the lookup, not the result: the pointer stays valid until the presentation
    // is destroyed, so callers must not use it beyond that.
    std::lock_guard hold(lock_);
    return FindPresentationUnlocked(id);
}

void CPresentationManager::OnViewportChanged(Rect viewport)
{
    // Goes to inactive presentations too, so one that is activated later already has the current
    // viewport.
    listeners_.ForEach([&](IViewportListener* listener) { listener->OnViewportChanged(viewport); });
}
