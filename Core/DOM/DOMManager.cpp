/*
 * Keeps one player's script world in step with the component tree: it sets up the engine, pairs
 * virtual assets with script objects, runs behavior scripts and passes script errors to the host.
 * Notices about components that arrive on another thread are queued and replayed on the world's
 * thread. Apart from the root scene's and a behavior's, script objects wait until something
 * reaches them; meanwhile their children are logged in unreachedChildren_. Roots added for
 * registered objects are recorded in objectsById_ or objectsWithoutId_, which removal and teardown
 * use to take them away. CreateScriptWorld has to come first, and DestroyScriptWorld undoes it.
 */
#include "Core/DOM/DOMManager.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Core/Component/Asset.h"
#include "Core/Component/Behavior.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/BehaviorScriptSource.h"
#include "Core/DOM/DynamicScriptObject.h"
#include "Core/DOM/IEventScriptObject.h"
#include "Core/DOM/IScriptHost.h"
#include "Core/DOM/KeyBoardScriptObject.h"
#include "Core/DOM/SceneScriptObject.h"
#include "Core/DOM/WindowFunctions.h"
#include "Core/Event/EventFactory.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptClassTables.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptErrorTable.h"
#include "Core/ScriptEngine/ScriptText.h"
#include "Core/ScriptEngine/ScriptUserWait.h"
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/CVBehavior.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>

namespace {

constexpr const char16_t* kDOMManagerModule = u"Core\\DOM\\DOMManager";
constexpr int32_t kMissingClassLine = 173;
constexpr const char16_t* kNoticeFailureText = u"The script world could not follow a change of the component tree.";
constexpr uint32_t kSceneType = 0x1000001;
constexpr uint32_t kBehaviorType = 0x1000400;
constexpr int32_t kOnUpdate = 13;
constexpr int8_t kNameId = 23;

CAsset* ComponentOf(VAsset* asset)
{
    return asset ? dynamic_cast<CAsset*>(asset->GetComponent()) : nullptr;
}

AssetScriptObject* AsAssetObject(BaseScriptObject* object)
{
    return dynamic_cast<AssetScriptObject*>(object);
}

}  // namespace

DOMManager::DOMManager(IScriptWorldThread* thread, const ScriptClassList& classes)
    : thread_(thread), classes_(classes)
{
}

DOMManager::~DOMManager()
{
    // An exception leaving a destructor would end the process, so a failed teardown is swallowed
    // here. The members checked below then show which steps are still owed.
    Swallowing([this] {
        if (IsCreated() || registered_)
            DestroyScriptWorld();
    });
    // Still set when DestroyScriptWorld returned early in client mode or failed before clearing
    // it. Left in the registry, the entry would be a dangling pointer for the next broadcast.
    if (registered_)
        DOMManagerRegistry::Instance().Remove(this);
    if (countedWorld_)
        ScriptClassTables::WorldDestroyed();
    // An engine still initialised at this point was not shut down by its own thread. Giving up
    // ownership without deleting it leaves it in memory instead of destroying it from a foreign
    // thread.
    if (engine_->IsInitialised() && !engine_->IsOwnerThread()) {
        QVLogMessage(1, kDOMManagerModule, 58, QVLOG_SCRIPT, u"\"SCRIPT: A script world outlived its thread and is left.\"");
        static_cast<void>(engine_.release());
    }
}

void DOMManager::Raise(int32_t line)
{
    ThrowQVException(kDOMManagerModule, line, kScriptObjectError);
}

// Reports to the host instead of raising, so the component change that brought the notice can go
// on.
void DOMManager::ReportNoticeFailure(int32_t line)
{
    ReportScriptError(static_cast<int32_t>(kScriptObjectError), 0, kNoticeFailureText, kDOMManagerModule, 0, line);
}

// The insert succeeds for the first component of a type only, so a tree with 500 components of one
// unknown type gives a single report. CreateHere empties the set for a new world.
void DOMManager::ReportMissingClass(uint32_t typeCode)
{
    if (typesReportedWithoutClass_.insert(typeCode).second)
        ReportNoticeFailure(kMissingClassLine);
}

// For places that expect an object to exist: a miss is reported, as a missing class when the type
// has none and otherwise under the caller's own number. The asset must not be null, because the
// lookup raises for it.
AssetScriptObject* DOMManager::NeededObject(VAsset* asset, int32_t line)
{
    // An object of a class that stands for no component has nothing to do.
    if (BaseScriptObject* found = FindScriptObject(asset))
        return AsAssetObject(found);
    BaseScriptObject* prototype = nullptr;
    const uint32_t typeCode = asset->GetTypeCode();
    if (!engine_->GetGlobalObject()->FindClassPrototype(static_cast<int32_t>(typeCode), &prototype))
        ReportMissingClass(typeCode);
    else
        ReportNoticeFailure(line);
    return nullptr;
}

// Runs the work at once when the caller is on the world's thread or no thread was given, and
// otherwise hands it over. An exception thrown over there is carried back and raised again here,
// so callers see the same failure either way. False means the work did not run at all.
template <typename Work>
bool DOMManager::OnWorldThread(Work&& work)
{
    if (!thread_ || thread_->IsWorldThread()) {
        work();
        return true;
    }
    // The work and these two locals are captured by reference, so the hand-over must be done with
    // them by the time it returns.
    bool ran = false;
    std::exception_ptr failure;
    thread_->RunOnOwnerThread([&] {
        ran = true;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return ran;
}

void DOMManager::CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost* scriptHost,
                                   IScriptMouseHost* mouseHost, IScriptWindowHost* windowHost,
                                   IScriptKeyHost* keyHost)
{
    if (IsClientMode())
        return;
    // Set before the registry lists the world: other players' threads read
    // them in every broadcast.
    playerId_ = playerId;
    presentationId_ = presentation ? presentation->GetId() : 0;
    presentation_ = presentation;
    EnableEvents();
    environment_ =
        ScriptEnvironment{playerId, presentationId_, scriptHost, windowHost, mouseHost, presentation, {}, this};
    // From here on broadcasts can find the world. The flag that follows is set before the
    // hand-over, so the destructor still tears down and deregisters a world whose creation failed
    // half way.
    DOMManagerRegistry::Instance().Add(this);
    registered_ = true;
    // Its thread busy past the wait: a presentation without its world
    // would play without its behaviors.
    if (!OnWorldThread([&] { CreateHere(keyHost); }))
        RaiseQVException(kDOMManagerModule, 144, kScriptObjectError, 1,
                         u"its script world could not be made: the control thread did not answer in time");
}

void DOMManager::CreateHere(IScriptKeyHost* keyHost)
{
    // Counts a world once even if this runs again without a teardown between. DestroyHere, or
    // failing that the destructor, gives the count back through the same flag.
    if (!countedWorld_) {
        ScriptClassTables::WorldCreated();
        countedWorld_ = true;
    }
    typesReportedWithoutClass_.clear();
    engine_->SetExecutor(thread_);
    engine_->Init(0x800000, 8192);
    DefineWindowFunctions(*engine_);
    GlobalScriptObject* global = engine_->GetGlobalObject();
    // Error table, error sink and environment are put in place before the classes and first
    // objects are made, so code that runs during their setup already finds them.
    global->SetErrorTable(ScriptErrorTable::Rows(), ScriptErrorTable::kRowCount);
    global->SetErrorSink(this);
    global->SetEnvironment(&environment_);
    InitClasses();
    MakeFirstObjects(keyHost);
    // A world made again (the presentation's reset) publishes them again.
    for (IScriptableObject* object : hostObjects_)
        PublishHostObject(object);
}

void DOMManager::InitClasses()
{
    MainScriptContext* context = engine_->GetMainContext();
    for (const ScriptClassEntry& entry : classes_)
        entry.initClass(context, nullptr);
}

const ScriptClassEntry* DOMManager::FindClass(const char* scriptName) const
{
    const auto found = std::find_if(classes_.begin(), classes_.end(), [&](const ScriptClassEntry& entry) {
        return std::strcmp(entry.scriptName, scriptName) == 0;
    });
    return found == classes_.end() ? nullptr : &*found;
}

void DOMManager::MakeFirstObjects(IScriptKeyHost* keyHost)
{
    MainScriptContext& context = *engine_->GetMainContext();
    GlobalScriptObject& global = *engine_->GetGlobalObject();
    // The named objects replace their class's prototype under the class name
    // and are published again in lower case.
    static constexpr const char* kNamed[][2] = {{"Window", "window"}, {"Mouse", "mouse"}, {"Key", "key"}};
    for (const auto& names : kNamed) {
        const ScriptClassEntry* entry = FindClass(names[0]);
        if (!entry)
            continue;
        BaseScriptObject* object = entry->defineObject(context, nullptr, names[0], nullptr);
        if (!object)
            continue;
        global.PublishAsProperty(*object, names[1]);
        if (auto* keyboard = dynamic_cast<KeyBoardScriptObject*>(object))
            keyboard->SetKeyHost(keyHost);
    }
    // The position is the event kind that GetEventObject takes: 0 is Event, 1 MouseEvent, 2
    // KeyEvent. These objects are not published under a name here, so the root is what keeps the
    // collector from taking them. A class absent from the list leaves null in both arrays.
    static constexpr const char* kShared[] = {"Event", "MouseEvent", "KeyEvent"};
    for (int32_t i = 0; i < 3; ++i) {
        const ScriptClassEntry* entry = FindClass(kShared[i]);
        BaseScriptObject* object = entry ? entry->newObject(context, nullptr) : nullptr;
        if (object)
            object->AddRoot();
        eventObjects_[i] = object;
        eventDescribers_[i] = dynamic_cast<IEventScriptObject*>(object);
    }
}

// Null comes back for a kind outside 0 to 2, for a class that was not listed, and once the world
// has been destroyed.
BaseScriptObject* DOMManager::GetEventObject(int32_t kind) const noexcept
{
    return kind >= 0 && kind < 3 ? eventObjects_[kind] : nullptr;
}

void DOMManager::DestroyScriptWorld()
{
    if (IsClientMode())
        return;
    // Leaving the registry comes first, so broadcasts stop finding the world before its objects
    // are taken apart.
    DOMManagerRegistry::Instance().Remove(this);
    registered_ = false;
    // The result is not used: even if the thread never ran the teardown, the presentation is
    // dropped below, since it may not outlive this call.
    OnWorldThread([this] { DestroyHere(); });
    presentation_ = nullptr;
    environment_.presentation = nullptr;
}

void DOMManager::DestroyHere()
{
    // A world whose thread is gone cannot be touched: it is left as it is.
    if (!engine_->IsOwnerThread())
        return;
    {
        // Other threads add notices under this lock. Those still waiting are dropped, since the
        // objects they would touch are about to go.
        std::lock_guard hold(pendingLock_);
        pendingNotices_.clear();
    }
    updateList_.clear();
    updateList_.shrink_to_fit();
    updateWalkNext_ = kNoWalk;
    // Undoes one registration: root, map entry and binding. The map entry is taken only while it
    // still names this object, because another object may have been registered for the same asset
    // since.
    const auto letGo = [this](Registered& entry) {
        entry.object->RemoveRoot();
        VAsset* asset = entry.asset.Get();
        if (asset && environment_.scriptObjects.Get(asset) == entry.object)
            environment_.scriptObjects.Take(asset);
        // A file's components outlive the world and are let go; a script's
        // (a copy) stay with their objects, which destroy them as the
        // runtime goes, each once: the objects reach them by checked handles.
        AssetScriptObject* object = AsAssetObject(entry.object);
        if (object && !object->OwnsVirtualAsset())
            Swallowing([object] { object->SetVirtualAsset(nullptr); });
    };
    for (auto& [id, entry] : objectsById_)
        letGo(entry);
    for (auto& [object, entry] : objectsWithoutId_)
        letGo(entry);
    objectsById_.clear();
    objectsWithoutId_.clear();
    unreachedChildren_.clear();
    // Nothing may use the world's objects once its runtime is gone.
    defaultTarget_ = nullptr;
    for (BaseScriptObject*& object : eventObjects_) {
        if (object)
            object->RemoveRoot();
        object = nullptr;
    }
    for (IEventScriptObject*& describer : eventDescribers_)
        describer = nullptr;
    // With the roots gone and the global scope emptied, the collection can finalise the world's
    // objects while the engine and the class statics still exist. Releasing the statics or
    // shutting down earlier would pull them from under those finalisers.
    if (GlobalScriptObject* global = engine_->GetGlobalObject())
        global->ClearScope();
    if (MainScriptContext* context = engine_->GetMainContext())
        context->CollectGarbage();
    if (countedWorld_) {
        ScriptClassTables::WorldDestroyed();
        countedWorld_ = false;
    }
    for (const ScriptClassEntry& entry : classes_)
        entry.releaseStatics();
    engine_->Shutdown();
}

// The object joins a list that CreateHere publishes from, so one added before the world is made
// waits there, and one added later is published at once. The list holds bare pointers: a host
// object has to stay alive while it is listed. An unset player id raises, so CreateScriptWorld has
// to be called first.
void DOMManager::AddHostObject(IScriptableObject* object)
{
    if (IsClientMode())
        return;
    if (playerId_ == 0)
        Raise(439);
    if (!object)
        Raise(440);
    if (std::find(hostObjects_.begin(), hostObjects_.end(), object) == hostObjects_.end())
        hostObjects_.push_back(object);
    if (IsCreated())
        OnWorldThread([&] { PublishHostObject(object); });
}

void DOMManager::PublishHostObject(IScriptableObject* object)
{
    DynamicScriptObject::Publish(*engine_->GetMainContext(), *engine_->GetGlobalObject(), object);
}

// True means the engine accepted the text, or that client mode skipped it. A failure, or a world
// thread that did not take the work, gives false and leaves errorFlag and result as the caller set
// them. Both outputs are optional.
bool DOMManager::EvaluateScriptlet(const WideString& text, bool* errorFlag, WideString* result)
{
    if (IsClientMode())
        return true;
    bool evaluated = false;
    const bool finished = Swallowing([&] {
        const NarrowString source(text.GetText());
        bool error = false;
        NarrowString answer;
        if (!OnWorldThread([&] {
                // Queued notices go first, so the scriptlet meets the component tree as announced
                // so far and not an older state of it.
                RunPendingNotices();
                evaluated = engine_->EvaluateScriptlet("Scriptlet", source.GetText(), &error, &answer);
            }))
            return;
        if (errorFlag)
            *errorFlag = error;
        if (result)
            *result = ScriptText::FromUtf8(answer.GetText());
    });
    return finished && evaluated;
}

// A component belongs to this world when player and presentation both match. An asset that is null
// or has no component belongs to no world, so its notices are ignored.
bool DOMManager::Owns(uint32_t playerId, VAsset* asset) const
{
    // The player id first: another player's world may be being made on its
    // own thread, and only this world's thread may look at its engine.
    if (playerId != static_cast<uint32_t>(playerId_) || !IsCreated())
        return false;
    const CAsset* component = ComponentOf(asset);
    return component && component->GetPresentationId() == presentationId_;
}

bool DOMManager::Concerns(uint32_t playerId, VAsset* asset) const
{
    // The engine's context belongs to the world's thread alone.
    return Owns(playerId, asset) && engine_->IsOwnerThread();
}

// True means the notice was queued and the caller must stop. False has two meanings, either that
// this is the world's thread or that the asset belongs elsewhere, so callers still ask Concerns
// afterwards. On the world's thread the backlog is worked off first, so a fresh notice does not
// overtake the ones already queued.
bool DOMManager::DeferredOffThread(PendingNotice::Kind kind, uint32_t playerId, uint32_t typeCode, VAsset* asset,
                                   VAsset* child)
{
    if (!Owns(playerId, asset))
        return false;
    if (engine_->IsOwnerThread()) {
        RunPendingNotices();
        return false;
    }
    // A load's parse on the host's thread announces its components here:
    // their script objects are made once the world's thread runs.
    KeepForWorldThread({kind, playerId, typeCode, asset->GetRef(), child ? child->GetRef() : VAssetRef(), {}, false});
    return true;
}

void DOMManager::KeepForWorldThread(PendingNotice notice)
{
    std::lock_guard hold(pendingLock_);
    pendingNotices_.push_back(std::move(notice));
}

void DOMManager::RunPendingNotices()
{
    if (!engine_->IsOwnerThread())
        return;
    std::vector<PendingNotice> notices;
    {
        // The batch is swapped out and worked through without the lock. The handlers come back
        // into this method through DeferredOffThread and take the lock again, which would block if
        // it were still held; they also must not find the batch a second time.
        std::lock_guard hold(pendingLock_);
        notices.swap(pendingNotices_);
    }
    using Kind = PendingNotice::Kind;
    bool removedUnseen = false;
    for (const PendingNotice& notice : notices) {
        // A component gone meanwhile has nothing left to announce; an event
        // whose target went goes with it.
        VAsset* asset = notice.asset.Get();
        VAsset* child = notice.child.Get();
        const bool paired = notice.kind == Kind::Attached || notice.kind == Kind::Detached;
        // An event is judged by its target alone, the other kinds by their asset, and attach and
        // detach need the child too. An attach whose child has gone is simply dropped, while a
        // removal whose asset has gone is remembered, as its registration still has to be cleared.
        if (notice.kind == Kind::BehaviorEvent ? !notice.event->IsTargetAlive() : (!asset || (paired && !child))) {
            removedUnseen = removedUnseen || notice.kind == Kind::Removed;
            continue;
        }
        // Each notice is shielded on its own, so one that fails does not take the rest of the
        // batch with it.
        Swallowing([&] {
            switch (notice.kind) {
            case Kind::Created:
                OnAssetCreated(notice.playerId, notice.typeCode, asset);
                break;
            case Kind::Removed:
                OnAssetRemoved(notice.playerId, notice.typeCode, asset);
                break;
            case Kind::Updated:
                OnAssetUpdated(notice.playerId, asset);
                break;
            case Kind::Attached:
                OnChildAttached(notice.playerId, asset, child);
                break;
            case Kind::Detached:
                OnChildDetached(notice.playerId, asset, child);
                break;
            case Kind::BehaviorEvent:
                notice.event->RestoreTarget();
                OnBehaviorEvent(notice.playerId, notice.event->GetScriptId(), notice.event->GetEvent(),
                                notice.immediate);
                break;
            }
        });
    }
    // Once per batch: an unload off the world's thread can remove thousands.
    if (removedUnseen)
        ForgetObjectsOfGoneAssets();
}

// A removed asset that is already gone can no longer be looked up, so its registration is found by
// its emptied reference. The root goes before the entry, which holds the pointer needed for it,
// and the default target is cleared if it was that object.
void DOMManager::ForgetObjectsOfGoneAssets()
{
    const auto forget = [this](auto& objects) {
        for (auto entry = objects.begin(); entry != objects.end();) {
            if (entry->second.asset.Get()) {
                ++entry;
                continue;
            }
            entry->second.object->RemoveRoot();
            if (defaultTarget_ == entry->second.object)
                defaultTarget_ = nullptr;
            entry = objects.erase(entry);
        }
    };
    forget(objectsById_);
    forget(objectsWithoutId_);
    // Children of a parent that went were withdrawn with it.
    for (auto log = unreachedChildren_.begin(); log != unreachedChildren_.end();) {
        // A log is filed under its parent's id and holds no reference to the parent, so it is
        // judged by its children: one living child keeps it, and with none left it is erased.
        bool anyLive = false;
        log->second.log.ForEach([&](const ChildLog::Entry& entry) { anyLive = anyLive || entry.child.Get(); });
        log = anyLive ? std::next(log) : unreachedChildren_.erase(log);
    }
}

void DOMManager::OnAssetCreated(uint32_t playerId, uint32_t typeCode, VAsset* asset)
{
    if (IsClientMode())
        return;
    if (!asset)
        Raise(879);
    // Only the root scene's object is made now, to be published; every
    // other component's waits until a script reaches it.
    if (typeCode != kSceneType)
        return;
    if (DeferredOffThread(PendingNotice::Kind::Created, playerId, typeCode, asset, nullptr))
        return;
    CreateScriptObjectWith(playerId, typeCode, asset, nullptr);
}

void DOMManager::CreateScriptObject(uint32_t playerId, uint32_t typeCode, VAsset* asset)
{
    if (IsClientMode())
        return;
    MakeScriptObject(playerId, typeCode, asset, nullptr, 940, 963);
}

void DOMManager::CreateScriptObjectWith(uint32_t playerId, uint32_t typeCode, VAsset* asset, JSObject* existing)
{
    MakeScriptObject(playerId, typeCode, asset, existing, 890, 913);
}

// Does nothing for an asset of another world or one that already has an object, so a repeated
// notice is harmless. nullLine and classLine tell the two entry points apart in the errors raised.
void DOMManager::MakeScriptObject(uint32_t playerId, uint32_t typeCode, VAsset* asset, JSObject* existing,
                                  int32_t nullLine, int32_t classLine)
{
    if (!asset)
        Raise(nullLine);
    if (!Concerns(playerId, asset) || FindScriptObject(asset))
        return;
    BaseScriptObject* object = RegisterScriptObject(asset, existing);
    if (!object)
        ReportMissingClass(asset->GetTypeCode());
    // The caller's type code decides only whether the object is treated as the root scene. The
    // class itself was chosen by the asset's own type code, so the two can disagree, and that
    // raises below.
    if (!object || typeCode != kSceneType)
        return;
    if (object->GetClassId() != static_cast<int32_t>(kSceneType))
        Raise(classLine);
    GlobalScriptObject& global = *engine_->GetGlobalObject();
    global.PublishAsProperty(*object, nullptr);
    defaultTarget_ = object;
    if (auto* scene = dynamic_cast<SceneScriptObject*>(object))
        scene->SetPresentation(presentation_);
    global.PublishAsProperty(*object, "Scene");
}

BaseScriptObject* DOMManager::FindScriptObject(VAsset* asset) const
{
    if (!asset)
        Raise(199);
    return environment_.scriptObjects.Get(asset);
}

// Instances are made by the class's prototype object. Null means the world has no global object or
// the class is not known to it; the caller decides whether that is an error.
BaseScriptObject* DOMManager::NewScriptObject(int32_t classId, JSObject* existing)
{
    GlobalScriptObject* global = engine_->GetGlobalObject();
    BaseScriptObject* prototype = nullptr;
    if (!global || !global->FindClassPrototype(classId, &prototype) || !prototype)
        return nullptr;
    return prototype->CreateScriptObject(existing, nullptr, 3);
}

BaseScriptObject* DOMManager::RegisterScriptObject(VAsset* asset, JSObject* existing)
{
    if (!asset)
        Raise(166);
    const int32_t classId = static_cast<int32_t>(asset->GetTypeCode());
    BaseScriptObject* prototype = nullptr;
    // A type whose script class this build lacks has no script object.
    if (!engine_->GetGlobalObject() || !engine_->GetGlobalObject()->FindClassPrototype(classId, &prototype))
        return nullptr;
    BaseScriptObject* object = NewScriptObject(classId, existing);
    if (!object)
        Raise(173);
    // Binding comes before the map entry and the root: if it throws, neither has been added and
    // nothing needs undoing.
    if (AssetScriptObject* assetObject = AsAssetObject(object))
        assetObject->SetVirtualAsset(asset);
    environment_.scriptObjects.Set(asset, object);
    object->AddRoot();
    // Every root added here is entered, so it is taken away when the object
    // goes: under the component's id, or by the object itself.
    const CAsset* component = ComponentOf(asset);
    Registered entry{object, asset->GetRef()};
    // The first emplace fails when the id is taken. If id 7 already has an object, a second object
    // for id 7 is filed by its own address instead. The entry is passed by copy the first time, so
    // it is still whole for the move.
    if (!component || !objectsById_.emplace(component->GetId(), entry).second)
        objectsWithoutId_.emplace(object, std::move(entry));
    return object;
}

// The id alone is not enough to find the root, since its entry may belong to another object; the
// pointer is compared before anything is removed, and the map by object is tried next. False means
// this world holds no root for the object, which is normal for one a script made.
bool DOMManager::ReleaseRoot(VAsset* asset, const BaseScriptObject* object)
{
    const CAsset* component = ComponentOf(asset);
    if (const auto found = component ? objectsById_.find(component->GetId()) : objectsById_.end();
        found != objectsById_.end() && found->second.object == object) {
        found->second.object->RemoveRoot();
        objectsById_.erase(found);
        return true;
    }
    const auto found = objectsWithoutId_.find(object);
    if (found == objectsWithoutId_.end())
        return false;
    found->second.object->RemoveRoot();
    objectsWithoutId_.erase(found);
    return true;
}

bool DOMManager::HasClassFor(uint32_t typeCode) const
{
    BaseScriptObject* prototype = nullptr;
    GlobalScriptObject* global = engine_->GetGlobalObject();
    return global && global->FindClassPrototype(static_cast<int32_t>(typeCode), &prototype);
}

// Returns the asset's object and makes it on first use. Null comes back for a null asset, off the
// world's thread, before the world exists, for an asset without a component and for a type without
// a class, which is also reported.
BaseScriptObject* DOMManager::ReachScriptObject(VAsset* asset)
{
    if (!asset)
        return nullptr;
    if (BaseScriptObject* found = FindScriptObject(asset))
        return found;
    const CAsset* component = ComponentOf(asset);
    if (!IsCreated() || !engine_->IsOwnerThread() || !component)
        return nullptr;
    BaseScriptObject* object = RegisterScriptObject(asset, nullptr);
    if (!object)
        ReportMissingClass(asset->GetTypeCode());
    AssetScriptObject* made = AsAssetObject(object);
    if (!made)
        return object;
    // Catches up on what was passed over while there was no object: update notices leave the
    // parameter properties to this call, and attached children were only logged.
    made->DefineParameterProperties();
    const auto children = unreachedChildren_.find(component->GetId());
    if (children != unreachedChildren_.end()) {
        // The log is moved out and its entry erased before the children are adopted, so nothing
        // the adoption sets off can find or extend the old log.
        UnreachedChildren adopted = std::move(children->second);
        unreachedChildren_.erase(children);
        made->AdoptChildren(std::move(adopted.log), std::move(adopted.names));
    }
    return made;
}

// The lookup entry goes first, so the asset no longer leads to an object that is being unbound,
// and the root goes after the unbinding, so the object cannot be collected during it. The object
// returned is no longer rooted here and may go at the next collection.
BaseScriptObject* DOMManager::UnregisterScriptObject(VAsset* asset)
{
    BaseScriptObject* object = FindScriptObject(asset);
    if (!object)
        return nullptr;
    environment_.scriptObjects.Take(asset);
    if (AssetScriptObject* assetObject = AsAssetObject(object))
        assetObject->SetVirtualAsset(nullptr);
    // Only the root this world added is taken away: an object a script made
    // was never rooted here.
    ReleaseRoot(asset, object);
    if (defaultTarget_ == object)
        defaultTarget_ = nullptr;
    return object;
}

// Gives up the root but keeps the map entry and the binding: the object can still be found, yet
// from now on it lives only as long as something else holds it.
void DOMManager::ReleaseToScript(VAsset* asset)
{
    if (BaseScriptObject* object = asset ? FindScriptObject(asset) : nullptr)
        ReleaseRoot(asset, object);
}

void DOMManager::OnAssetRemoved(uint32_t playerId, uint32_t typeCode, VAsset* asset)
{
    if (IsClientMode())
        return;
    if (!asset)
        Raise(990);
    if (DeferredOffThread(PendingNotice::Kind::Removed, playerId, typeCode, asset, nullptr))
        return;
    if (!Concerns(playerId, asset))
        return;
    UnregisterScriptObject(asset);
    // The log of unreached children goes with the component, as no object will be made for it any
    // more to adopt them.
    if (const CAsset* component = ComponentOf(asset))
        unreachedChildren_.erase(component->GetId());
}

void DOMManager::OnAssetUpdated(uint32_t playerId, VAsset* asset)
{
    if (IsClientMode())
        return;
    if (!asset)
        Raise(852);
    if (DeferredOffThread(PendingNotice::Kind::Updated, playerId, 0, asset, nullptr))
        return;
    if (!Concerns(playerId, asset))
        return;
    // An object not made yet defines them when it is.
    if (FindScriptObject(asset) || !HasClassFor(asset->GetTypeCode()))
        if (AssetScriptObject* object = NeededObject(asset, 864))
            object->DefineParameterProperties();
}

void DOMManager::OnAssetChanged(uint32_t, VAsset* asset, int32_t, int32_t)
{
    if (IsClientMode())
        return;
    if (!asset)
        Raise(823);
}

bool DOMManager::TakesPairNotice(PendingNotice::Kind kind, uint32_t playerId, VAsset* parent, VAsset* child,
                                 int32_t noChildLine)
{
    // Library components are attached without virtual assets and have no
    // script objects: a notice without a parent is theirs, and no world can
    // tell whether it is its own. A child without one under a parent of
    // this world is an error of this world.
    if (!parent)
        return false;
    if (!child) {
        if (Concerns(playerId, parent))
            ReportNoticeFailure(noChildLine);
        return false;
    }
    // The order matters: queueing has to be tried before Concerns, which is false off the world's
    // thread and would drop the notice.
    return !DeferredOffThread(kind, playerId, 0, parent, child) && Concerns(playerId, parent);
}

void DOMManager::OnChildAttached(uint32_t playerId, VAsset* parent, VAsset* child)
{
    if (IsClientMode())
        return;
    if (!TakesPairNotice(PendingNotice::Kind::Attached, playerId, parent, child, 714))
        return;
    // The components are linked already: a script side that cannot follow
    // (a parent object a script froze, a name taken by a fixed property)
    // must not leave the component tree half linked, so it fails here alone.
    // A child's object is made now only for a behavior, whose program runs
    // in it; the parent lists the child, by name and in its collections,
    // without one.
    if (!Swallowing([&] {
            const uint32_t typeCode = child->GetTypeCode();
            const CAsset* childComponent = ComponentOf(child);
            // Called for its report, not its result: with no class for the child, or no component,
            // there is nothing to list under the parent.
            if (!HasClassFor(typeCode) || !childComponent) {
                NeededObject(child, 731);
                return;
            }
            AssetScriptObject* childObject = AsAssetObject(FindScriptObject(child));
            if (!childObject && typeCode == kBehaviorType)
                childObject = AsAssetObject(ReachScriptObject(child));
            if (childObject)
                childObject->DefineParameterProperties();
            const WideString name = childComponent->GetName();
            if (AssetScriptObject* parentObject = AsAssetObject(FindScriptObject(parent))) {
                parentObject->AddChild(childComponent->GetId(), *child, name, typeCode);
                return;
            }
            const CAsset* parentComponent = ComponentOf(parent);
            if (!HasClassFor(parent->GetTypeCode()) || !parentComponent) {
                NeededObject(parent, 744);
                return;
            }
            // The parent has no object yet, so the child is noted under the parent's id, once in
            // the log and once by name. ReachScriptObject hands both to the parent's object when
            // it is made. The first child creates the entry.
            UnreachedChildren& children = unreachedChildren_[parentComponent->GetId()];
            children.log.Add(childComponent->GetId(), *child, name, typeCode);
            children.names.Publish(name, *child);
        }))
        QVLogMessage(1, kDOMManagerModule, __LINE__, QVLOG_SCRIPT,
                     u"\"SCRIPT: A child's script object could not join its parent's.\"");
    // Stands outside the shielded block, so a behavior's program runs even when its object could
    // not join the parent's.
    if (child->GetTypeCode() == kBehaviorType)
        AttachBehaviorScript(child);
}

void DOMManager::OnChildDetached(uint32_t playerId, VAsset* parent, VAsset* child)
{
    if (IsClientMode())
        return;
    if (!TakesPairNotice(PendingNotice::Kind::Detached, playerId, parent, child, 774))
        return;
    if (child->GetTypeCode() == kBehaviorType)
        DetachBehaviorScript(child);
    // The child's object stays registered. A component's removal reaches
    // the world before its detach, and a child no script reached has no
    // object: neither is missed. An object the world still roots for the
    // child but cannot find is.
    const CAsset* childComponent = ComponentOf(child);
    if (!childComponent)
        return;
    const int32_t childId = childComponent->GetId();
    AssetScriptObject* childObject = AsAssetObject(FindScriptObject(child));
    if (!FindScriptObject(child)) {
        const auto registered = objectsById_.find(childId);
        if (registered != objectsById_.end() && registered->second.asset.Get() == child)
            QVLogMessage(1, kDOMManagerModule, __LINE__, QVLOG_SCRIPT,
                         u"\"SCRIPT: A detached child's script object is missing.\"");
    }
    AssetScriptObject* parentObject = AsAssetObject(FindScriptObject(parent));
    if (!parentObject) {
        const CAsset* parentComponent = ComponentOf(parent);
        const auto log = parentComponent ? unreachedChildren_.find(parentComponent->GetId()) : unreachedChildren_.end();
        // The parent was never reached, so the child can only be in the log. If it is not there
        // either, its name is left alone, as it may have been published for another child.
        if (log == unreachedChildren_.end() || !log->second.log.Remove(childId))
            return;
        log->second.names.Withdraw(childComponent->GetName().View());
        if (log->second.log.IsEmpty())
            unreachedChildren_.erase(log);
        return;
    }
    // A child without an object is normal here, and its component's name stands in for the script
    // name.
    const WideString name = childObject ? childObject->GetString(kNameId) : childComponent->GetName();
    parentObject->RemoveChild(childId, *child, name);
}

// Runs the behavior's program in its own script object, under the component's id as script id,
// then goes through the functions the engine lists for that id. Each name is turned into an event
// id and flagged on the component as handled. A behavior with an update handler also joins
// updateList_.
void DOMManager::AttachBehaviorScript(VAsset* behavior)
{
    if (IsClientMode())
        return;
    if (!behavior)
        Raise(1053);
    // A failed attach ends quietly: its errors already reached the host.
    Swallowing([&] {
        auto* component = dynamic_cast<CBehavior*>(behavior->GetComponent());
        if (!component)
            return;
        const int32_t scriptId = component->GetId();
        // Taken before the script runs and given back by DetachBehaviorScript under the same id,
        // so the two calls have to stay paired.
        KeepBehaviorScript(scriptId);
        const NarrowString fileName(component->GetName().GetText());
        WideString text;
        if (auto* script = dynamic_cast<CVBehavior*>(behavior))
            script->GetScriptText(text);
        else
            text = component->GetScriptText();
        const NarrowString source = BehaviorScriptSource(text);
        engine_->RunScript(fileName.GetText(), source.GetText(), static_cast<size_t>(source.GetLength()),
                          ReachScriptObject(behavior), scriptId);
        uint32_t count = 0;
        if (!engine_->GetFunctionCount(scriptId, &count))
            return;
        bool listed = false;
        for (uint32_t i = 0; i < count; ++i) {
            NarrowString name;
            engine_->GetFunctionName(scriptId, i, &name);
            const int32_t eventId = EventFactory::GetEventId(ScriptText::FromUtf8(name.GetText()));
            component->SetHandlerFlag(eventId);
            // The behavior is entered once however many names lead to the update event.
            // DetachBehaviorScript erases a single entry, so a second one would stay behind.
            if (eventId == kOnUpdate && !listed) {
                updateList_.push_back(behavior->GetRef());
                listed = true;
            }
        }
    });
}

void DOMManager::DetachBehaviorScript(VAsset* behavior)
{
    if (IsClientMode())
        return;
    if (!behavior)
        Raise(1120);
    const CAsset* component = ComponentOf(behavior);
    // From the end: a tree taken down detaches its last children first.
    const auto found = std::find_if(updateList_.rbegin(), updateList_.rend(),
                                    [behavior](const VAssetRef& entry) { return entry.Get() == behavior; });
    if (found != updateList_.rend()) {
        // The base of a reverse iterator lies one place further on: for the entry at index 4 it
        // points at 5, and stepping back gives the 4 that has to be erased.
        const auto entry = std::prev(found.base());
        // Told before the erase, while the index still names the entry that is leaving.
        OnUpdateEntryRemoved(static_cast<size_t>(entry - updateList_.begin()));
        updateList_.erase(entry);
    }
    if (component)
        ReleaseBehaviorScript(component->GetId());
}

// Receives the engine's errors as the sink set in CreateHere, and the notice failures of this
// class. With no script host the error is dropped.
void DOMManager::ReportScriptError(int32_t errorNumber, int32_t reserved, const WideString& message,
                                   const WideString& fileName, int32_t reserved2, int32_t line)
{
    if (!environment_.scriptHost)
        return;
    // The host may show the error to the user and wait for the answer; a
    // script the error did not end goes on after it.
    const ScriptUserWait wait;
    // The wait has to remain a named local so that it lasts through this call; an unnamed one
    // would end before the host is asked.
    environment_.scriptHost->ReportScriptError(errorNumber, reserved, message, fileName, reserved2, line);
}
