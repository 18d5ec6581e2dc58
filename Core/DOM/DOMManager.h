#pragma once
// The script world of one presentation: its script engine with the global
// functions, the script classes and the first objects, one script object
// per component of the presentation, made when a script first reaches it
// (the root scene's and the behaviors' at once), the behaviors' programs, and the path of its script errors to the
// player's script host. Everything it does runs on its world thread (the
// player's control thread); a call from another thread is handed over there.
#include "Core/DOM/ChildLog.h"
#include "Core/DOM/ChildNameTable.h"
#include "Core/DOM/IScriptObjectReach.h"
#include "Core/DOM/IScriptWorldThread.h"
#include "Core/DOM/QueuedEvent.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/DOM/ScriptEnvironment.h"
#include "Core/Event/CEvent.h"
#include "Core/Presentation/IScriptWorld.h"
#include "Core/ScriptEngine/IScriptErrorSink.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class AssetScriptObject;
class BaseScriptObject;
class IEventScriptObject;

class DOMManager : public IScriptWorld, public IScriptErrorSink, public IScriptObjectReach {
public:
    // Without a thread the world lives on the thread that creates it.
    explicit DOMManager(IScriptWorldThread* thread = nullptr,
                        const ScriptClassList& classes = ScriptClassCatalog::BuiltIn());
    DOMManager(const DOMManager&) = delete;
    DOMManager& operator=(const DOMManager&) = delete;
    ~DOMManager() override;

    // IScriptWorld
    void CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost* scriptHost,
                           IScriptMouseHost* mouseHost, IScriptWindowHost* windowHost,
                           IScriptKeyHost* keyHost) override;
    void DestroyScriptWorld() override;
    void AddHostObject(IScriptableObject* object) override;
    void EnableEvents() override { eventsEnabled_ = true; }
    void DisableEvents() override { eventsEnabled_ = false; }
    void OnFrame(CEvent* updateEvent) override;
    bool EvaluateScriptlet(const WideString& text, bool* errorFlag, WideString* result) override;
    ScriptEngine* GetScriptEngine() override { return engine_.get(); }
    bool AreEventsEnabled() const override { return eventsEnabled_; }
    bool IsRegistered() const override { return registered_; }
    int32_t GetPlayerId() const override { return playerId_; }
    CPresentation* GetPresentation() const override { return presentation_; }

    // The registry's notices.
    void OnAssetCreated(uint32_t playerId, uint32_t typeCode, VAsset* asset) override;
    void OnAssetRemoved(uint32_t playerId, uint32_t typeCode, VAsset* asset) override;
    void OnAssetUpdated(uint32_t playerId, VAsset* asset) override;
    void OnChildAttached(uint32_t playerId, VAsset* parent, VAsset* child) override;
    void OnChildDetached(uint32_t playerId, VAsset* parent, VAsset* child) override;
    void OnAssetChanged(uint32_t playerId, VAsset* asset, int32_t, int32_t);
    // Delivers the event to the behavior's script now, or queues it for the
    // next frame. Raised on another thread, it waits for the world's thread
    // like the other notices.
    void OnBehaviorEvent(uint32_t playerId, int32_t scriptId, CEvent* event, bool immediate) override;

    // Event delivery: the queued events, then every active behavior's
    // onUpdate; one event to one script by its kind.
    void DispatchQueuedEvents();
    void RunUpdateHandlers(CEvent* updateEvent);
    void DispatchEvent(int32_t scriptId, CEvent* event);
    void CallEventHandler(int32_t scriptId, CEvent* event);
    void CallCommandHandler(int32_t scriptId, CEvent* event);
    size_t GetQueuedEventCount() const noexcept { return eventQueue_.size(); }

    // Runs the behavior's program and records its handlers; releases it.
    void AttachBehaviorScript(VAsset* behavior);
    void DetachBehaviorScript(VAsset* behavior);
    void CreateScriptObject(uint32_t playerId, uint32_t typeCode, VAsset* asset);
    void CreateScriptObjectWith(uint32_t playerId, uint32_t typeCode, VAsset* asset, JSObject* existing);
    BaseScriptObject* FindScriptObject(VAsset* asset) const;
    // Null when no script class of this build serves the asset's type.
    BaseScriptObject* RegisterScriptObject(VAsset* asset, JSObject* existing);
    // IScriptObjectReach: the component's object, made now when it has
    // none, with its parameters and the children attached before it. A
    // script reaches components through the tree of its own presentation.
    BaseScriptObject* ReachScriptObject(VAsset* asset) override;
    BaseScriptObject* UnregisterScriptObject(VAsset* asset);
    // A component a script made by copying belongs to the script: the world
    // lets go of the root it gave the copy's object when the copy was
    // announced, so the copy goes once scripts no longer reach it.
    void ReleaseToScript(VAsset* asset);
    BaseScriptObject* NewScriptObject(int32_t classId, JSObject* existing);

    // IScriptErrorSink: to the script host, unchanged.
    void ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                           const WideString& fileName, int32_t reserved2, int32_t line) override;

    bool IsCreated() const noexcept { return engine_->IsInitialised(); }
    const ScriptEnvironment& GetEnvironment() const noexcept { return environment_; }
    BaseScriptObject* GetDefaultTarget() const noexcept { return defaultTarget_; }
    // The shared Event, MouseEvent and KeyEvent objects (0, 1, 2).
    BaseScriptObject* GetEventObject(int32_t kind) const noexcept;
    // The behaviors whose onUpdate runs every frame; an entry whose asset
    // went reads as null.
    const std::vector<VAssetRef>& GetUpdateList() const noexcept { return updateList_; }
    size_t GetScriptObjectCount() const noexcept { return objectsById_.size() + objectsWithoutId_.size(); }

private:
    struct Registered {
        BaseScriptObject* object;
        VAssetRef asset;
    };

    // Runs the work on the world thread, rethrowing what it raised; false
    // when it could not be handed over.
    template <typename Work>
    bool OnWorldThread(Work&& work);
    void CreateHere(IScriptKeyHost* keyHost);
    void DestroyHere();
    void InitClasses();
    void MakeFirstObjects(IScriptKeyHost* keyHost);
    // Publishes the host object as a global under its own name.
    void PublishHostObject(IScriptableObject* object);
    // Null when the world has no such class.
    const ScriptClassEntry* FindClass(const char* scriptName) const;
    // The asset is a component of this world's presentation.
    bool Owns(uint32_t playerId, VAsset* asset) const;
    // ...and this is the world's thread, so its engine may be used.
    bool Concerns(uint32_t playerId, VAsset* asset) const;
    // A registry notice that reached this world from another thread, kept
    // until the world's thread runs it.
    struct PendingNotice {
        enum class Kind { Created, Removed, Updated, Attached, Detached, BehaviorEvent };
        Kind kind;
        uint32_t playerId;
        uint32_t typeCode;
        VAssetRef asset;
        VAssetRef child;
        // A behavior event: the event and the target it was raised for, as
        // the event queue holds them.
        std::optional<QueuedEvent> event;
        bool immediate = false;
    };
    // True when the notice was kept for later; on the world's thread the
    // notices kept so far run first, in the order they came.
    bool DeferredOffThread(PendingNotice::Kind kind, uint32_t playerId, uint32_t typeCode, VAsset* asset,
                           VAsset* child);
    void KeepForWorldThread(PendingNotice notice);
    // Whether an attach or detach notice is this world's to follow here and
    // now; a missing child under a parent of this world is reported under
    // the line given.
    bool TakesPairNotice(PendingNotice::Kind kind, uint32_t playerId, VAsset* parent, VAsset* child,
                         int32_t noChildLine);
    void RunPendingNotices();
    // Unroots the objects whose components were destroyed before their
    // removal reached this thread.
    void ForgetObjectsOfGoneAssets();
    void MakeScriptObject(uint32_t playerId, uint32_t typeCode, VAsset* asset, JSObject* existing, int32_t nullLine,
                          int32_t classLine);
    [[noreturn]] static void Raise(int32_t line);
    // What a notice cannot do on the script side once its components are
    // linked goes to the script host as a script error with its code
    // (0x80043C8C), module and line; the component tree stays as it is.
    void ReportNoticeFailure(int32_t line);
    // A component whose type no script class of this world serves has no
    // script object; each such type is reported once per world.
    void ReportMissingClass(uint32_t typeCode);
    // The script object a notice needs for the asset: reported under the
    // line given when there is none (once per type when its class is what
    // is missing).
    AssetScriptObject* NeededObject(VAsset* asset, int32_t line);
    // Which shared object describes events of the kind (0 to 2).
    static int32_t EventObjectIndexOf(uint32_t kind) noexcept;
    BaseScriptObject* TargetObjectOf(const CEvent& event);
    // Whether a script class of this world serves the type.
    bool HasClassFor(uint32_t typeCode) const;
    // Takes the world's root off the object registered for the asset, and
    // forgets it; false when it holds none.
    bool ReleaseRoot(VAsset* asset, const BaseScriptObject* object);
    // Keeps an update walk on its entry when the list shrinks under it.
    void OnUpdateEntryRemoved(size_t index) noexcept;

    // An entry whose target was destroyed, or whose delivery fails, is
    // dropped after a log line.
    void DeliverQueuedEvent(const QueuedEvent& entry);
    // Kept for a later delivery, unless the queue is full (then dropped
    // after a log line).
    void Enqueue(QueuedEvent entry);
    static void LogDroppedEvent(int32_t scriptId) noexcept;
    // A behavior's script is released once no immediate event that had to
    // wait for a later frame is still owed to it; attached again, it keeps
    // its context and nothing waits to release it.
    void ReleaseBehaviorScript(int32_t scriptId);
    void KeepBehaviorScript(int32_t scriptId) noexcept;
    // One owed event of the script left the queue.
    void SettleOwedEvent(int32_t scriptId);

    std::set<uint32_t> typesReportedWithoutClass_;
    std::mutex pendingLock_;
    std::vector<PendingNotice> pendingNotices_;
    // Read by the threads of other players' broadcasts.
    std::atomic<int32_t> playerId_ = 0;
    std::atomic<int32_t> presentationId_ = 0;
    IScriptWorldThread* thread_;
    const ScriptClassList& classes_;
    std::vector<VAssetRef> updateList_;
    std::deque<QueuedEvent> eventQueue_;
    // By script id: the immediate events in the queue, and whether the
    // script's release waits for them.
    struct OwedEvents {
        uint32_t queued = 0;
        bool releaseWaits = false;
    };
    std::unordered_map<int32_t, OwedEvents> owedEvents_;
    // The next entry of the update walk under way; none when not walking.
    static constexpr size_t kNoWalk = static_cast<size_t>(-1);
    size_t updateWalkNext_ = kNoWalk;
    // Where the walk under way ends: the list as it began.
    size_t updateWalkEnd_ = 0;
    CPresentation* presentation_ = nullptr;
    ScriptEnvironment environment_;
    // Ids are the process's running count, so they hash evenly.
    std::unordered_map<int32_t, Registered> objectsById_;
    // Objects rooted here that no id entry holds (a virtual asset without a
    // component, an id already entered), by object.
    std::unordered_map<const BaseScriptObject*, Registered> objectsWithoutId_;
    // The children attached under components that have no object yet, by
    // the parent component's id: the parent's object takes them when made.
    struct UnreachedChildren {
        ChildLog log;
        ChildNameTable names;
    };
    std::unordered_map<int32_t, UnreachedChildren> unreachedChildren_;
    BaseScriptObject* defaultTarget_ = nullptr;
    BaseScriptObject* eventObjects_[3] = {nullptr, nullptr, nullptr};
    // The same objects as event objects; null for a class that is none.
    IEventScriptObject* eventDescribers_[3] = {nullptr, nullptr, nullptr};
    // The host objects published on every creation of the world; not owned.
    std::vector<IScriptableObject*> hostObjects_;
    // Read by the threads of other players' broadcasts.
    std::atomic<bool> eventsEnabled_ = true;
    bool registered_ = false;
    bool countedWorld_ = false;
    // Declared last: gone first, while the rest still stands. A world whose
    // thread ended before it could end there is let go, never touched.
    std::unique_ptr<ScriptEngine> engine_ = std::make_unique<ScriptEngine>();
};
