/*
 * Keeps a tree of components and walks it each frame, entering a component before its children and
 * finishing it after them. Children sit in one list per type key, sorted by Priority, and point
 * back to their parent. The walk runs over a flattened copy of the tree as long as the shared
 * shape version stands still, and over the lists themselves once it moves, so code that changes a
 * list has to bump that version. Attributes live in a data object made by Initialize, which must
 * come before attribute access and before children are added.
 */
#include "Core/Component/Asset.h"
#include "Core/Component/ComponentFailure.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/NodeTransformState.h"
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/RenderInterface/RenderObject.h"
#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"
#include "Core/VirtualAssets/Publishable.h"
#include "Core/VirtualAssets/TreeShapeVersion.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>

namespace {
constexpr const char16_t* kAssetSource = u"Core\\Component\\Asset";
constexpr HRESULT kAttachedToItself = MakeHResult(0x8004574Eu);
constexpr HRESULT kNotAttachable = MakeHResult(0x8004574Fu);

std::atomic<int32_t> g_nextId{0};

// How many slots ahead the update walk asks for the components it will reach.
constexpr int32_t kReadAhead = 8;
// The most lines the walk asks for of a component (a node reads seven) and
// of its data object.
using ComponentLines = LineRuns<4, 3>;
using DataObjectLines = LineRuns<2, 2>;
// The cache lines of a node's transform state, all of which its step reads.
constexpr size_t kTransformStateLines = (sizeof(NodeTransformState) + 63) / 64;

// The transform's inputs are shared values, each its own object; the state
// keeps where they lay at the last look-up (a hint may use a stale address).
[[gnu::always_inline]] inline void PrefetchTransformValues(const NodeTransformState& state)
{
    // A prefetch does not fault on a bad address, so a stale pointer costs time at worst.
    __builtin_prefetch(state.scale);
    __builtin_prefetch(state.pivot);
    __builtin_prefetch(state.rotation);
    __builtin_prefetch(state.position);
}

// The type name followed by the decimal id.
WideString DefaultName(const char16_t* typeName, int32_t id)
{
    // The longest 32-bit value takes 11 characters with its sign. to_chars writes no terminator,
    // so the zero fill ends the text, and the last byte is kept out of its range.
    char digits[16] = {};
    std::to_chars(digits, digits + sizeof digits - 1, id);
    WideString name = typeName;
    name.AppendNarrow(digits);
    return name;
}

// Undoes a clone that failed half-way: nobody holds it or its copies yet.
void DeleteUnheldTree(CAsset* root)
{
    // GetChildTypeAt gives 0 past the last list, which ends the loop. Children are deleted one by
    // one because a component's destructor drops its lists but not the components in them.
    for (uint32_t n = 0; root->GetChildTypeAt(static_cast<int32_t>(n)) != 0; ++n) {
        const uint32_t key = root->GetChildTypeAt(static_cast<int32_t>(n));
        for (CAsset* child : CAsset::ChildList(root->GetOrCreateChildList(key)))
            DeleteUnheldTree(child);
    }
    delete root;
}
} // namespace

// All image kinds share one list, while any other type is listed under its own code. Look-ups by
// key have to use this mapping, not the raw type code.
uint32_t CAsset::ChildKey(uint32_t typeCode) noexcept
{
    return (typeCode & kTypeFlagImageKind) ? kImageKey : typeCode;
}

// fetch_add returns the old count, so the first id is 1. Relaxed order is enough, as the ids need
// only differ from each other.
CAsset::CAsset(const char16_t* typeName, uint32_t typeCode)
    : id_(g_nextId.fetch_add(1, std::memory_order_relaxed) + 1), typeName_(typeName), typeCode_(typeCode)
{
}

int32_t CAsset::GetLocalTime() const
{
    // While a virtual asset is bound it holds the time, and localTime_ may be out of date; read
    // the time through this method.
    return virtualAsset_ ? virtualAsset_->ComponentTime() : localTime_;
}

void CAsset::SetLocalTime(int32_t ms)
{
    if (virtualAsset_)
        virtualAsset_->SetComponentTime(ms);
    else
        localTime_ = ms;
}

void CAsset::SetVirtualAsset(VAsset* asset)
{
    if (asset == virtualAsset_)
        return;
    // Taken while the old virtual asset is still bound, so the time carries over: at 1500 ms the
    // next asset is bound with 1500, and with a null asset the component goes on from 1500 by
    // itself.
    localTime_ = GetLocalTime();
    if (virtualAsset_)
        virtualAsset_->UnbindComponentTime();
    virtualAsset_ = asset;
    if (asset)
        asset->BindComponentTime(localTime_, IsTimeDriven());
}

CAsset::~CAsset()
{
    // A walk may be below this component right now. The frame context forgets it on the path, and
    // the walk then finds a null there and skips its finish.
    if (frameContext_)
        frameContext_->ForgetOnPath(*this);
    // A component a flattened walk order may point at makes the order stale
    // as it goes: the order is remade before its next use.
    if (inWalkOrder_ || !Lists().empty())
        TreeShapeVersion::Bump();
    childLists_.reset();
    delete publishable_;
}

void CAsset::Raise(const char16_t* source, int32_t line) { ThrowQVException(source, line, kComponentFailure); }

void CAsset::Initialize(int32_t playerId, int32_t presentationId)
{
    playerId_ = playerId;
    presentationId_ = presentationId;
    if (playerId == 0)
        Raise(kAssetSource, __LINE__);
    Publishable* data = CreatePublishable();
    if (!data)
        Raise(kAssetSource, __LINE__);
    // The old object goes only once a new one exists, so a failed creation leaves it in place.
    // Pointers taken from GetPublishable before a repeated Initialize are no longer valid after
    // it.
    delete publishable_;
    publishable_ = data;
    // A walk order's slot may name the data object just deleted.
    if (inWalkOrder_)
        TreeShapeVersion::Bump();
    // Directly: a new data object has nobody to tell.
    publishable_->GetName() = DefaultName(typeName_, id_);
}

// Raises instead of giving null, so the attribute methods built on it need no check of their own
// but fail before Initialize.
const Publishable& CAsset::Data() const
{
    if (!publishable_)
        Raise(kAssetSource, __LINE__);
    return *publishable_;
}

Publishable& CAsset::Data() { return const_cast<Publishable&>(static_cast<const CAsset*>(this)->Data()); }

void CAsset::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kAssetSource, __LINE__);
    if (other == this || !(other->typeCode_ & kTypeFlagAsset))
        return;
    // Id, guid, presentation id, parent and children are not copied; Clone attaches copies of the
    // children itself.
    typeName_ = other->typeName_;
    typeCode_ = other->typeCode_;
    playerId_ = other->playerId_;
    suppressed_ = other->suppressed_;
    if (publishable_ && other->publishable_) {
        publishable_->Assign(*other->publishable_);
        // Keeps the next Update from taking the copied Active value for a change and telling the
        // children about it.
        lastActive_ = publishable_->GetActive();
    }
}

CAsset* CAsset::Clone(bool deep)
{
    CAsset* copy = nullptr;
    // The factory makes the copy from the type code, so it is of the same derived class, and the
    // virtual CopyFrom then fills in that class's part.
    if (CComponentFactory::Instance().Create(playerId_, presentationId_, typeCode_, &copy) < 0 || !copy)
        Raise(kAssetSource, __LINE__);
    try {
        copy->CopyFrom(this);
        if (deep) {
            ForEachChild([&](CAsset* child) {
                CAsset* childCopy = child->Clone(deep);
                if (!childCopy)
                    Raise(kAssetSource, __LINE__);
                try {
                    copy->AddChild(childCopy);
                } catch (...) {
                    // AddChild can throw from NotifyAttached, when the child is already in the
                    // copy's list. The outer handler then deletes it along with the copy, and
                    // deleting it here too would delete it twice.
                    if (childCopy->GetParent() != copy)
                        DeleteUnheldTree(childCopy);
                    throw;
                }
            });
        }
    } catch (...) {
        DeleteUnheldTree(copy);
        throw;
    }
    return copy;
}

bool CAsset::UpdateTree(FrameContext& frame)
{
    if (!EnterUpdate(frame))
        return false;
    // The frame's path may already hold an outer walk: this one works above it.
    const size_t base = frame.PathDepth();
    SceneWalkOrder& order = frame.walkOrder;
    // The frame has a single flattened order. A walk started from within another finds it in use
    // and goes through the lists instead, leaving the outer walk's slots alone.
    const bool flat = !order.InUse();
    try {
        frame.EnterPath(*this);
        if (flat) {
            order.SetInUse(true);
            WalkInOrder(frame, base);
            order.SetInUse(false);
        }
        // Finishes whatever the flat walk left open after a change of shape. If that walk got to
        // its end, the path is back at base and this does nothing.
        WalkChildLists(frame, base);
    } catch (...) {
        // Components still open are dropped from the path without FinishUpdate, so an outer walk
        // finds the path as deep as it left it.
        frame.CutPathTo(base);
        if (flat)
            order.SetInUse(false);
        throw;
    }
    return true;
}

void CAsset::WalkInOrder(FrameContext& frame, size_t base)
{
    SceneWalkOrder& order = frame.walkOrder;
    // The order serves one root at one shape version. The scene slots are rebuilt with it because
    // they are made from the same slots.
    if (!order.IsCurrentFor(this)) {
        FlattenWalkOrder(order);
        frame.sceneSlots.Rebuild(order.Slots());
    }
    const uint64_t version = order.Version();
    const std::vector<SceneWalkOrder::Slot>& slots = order.Slots();
    std::vector<int32_t>& ends = order.OpenEnds();
    ends.clear();
    // One end per component on this walk's path, the root's first. Both grow and shrink together,
    // so the last end belongs to the component now being walked.
    ends.push_back(slots.front().end);
    // The path is kept as the walk through the lists would keep it, so that
    // when a step changes the trees' shape that walk takes over from here.
    // The slots are read only while the shape is the one they were made at:
    // any component going changes it.
    int32_t at = 1;
    const auto count = static_cast<int32_t>(slots.size());
    while (frame.PathDepth() > base && TreeShapeVersion::Current() == version) {
        // All of the current component's descendants are passed. Take a root ending at 4, A in
        // slot 1 ending at 3, its child in slot 2 and B in slot 3: at 3 the child and A are
        // finished, then B is entered, and at 4 B and the root are finished.
        if (at >= ends.back()) {
            CAsset* entered = frame.LeavePath();
            ends.pop_back();
            if (entered)
                entered->FinishUpdate(frame);
            // Back to the loop condition, since FinishUpdate may have changed the shape and made
            // the slots stale.
            continue;
        }
        // Fetched in two stages: eight slots ahead the component, its data and its transform
        // state, and four slots ahead the values that state points to, which can be found only
        // once the state itself has arrived.
        if (at + kReadAhead < count) {
            const SceneWalkOrder::Slot& ahead = slots[static_cast<size_t>(at + kReadAhead)];
            ComponentLines::Ask(ahead.asset, ahead.componentTail);
            DataObjectLines::Ask(ahead.data, ahead.dataTail);
            PrefetchLines<kTransformStateLines>(ahead.state);
        }
        if (at + kReadAhead / 2 < count) {
            // From the slot alone: a component's own lines are not read
            // ahead of its step, where they may not have come in yet.
            const SceneWalkOrder::Slot& soon = slots[static_cast<size_t>(at + kReadAhead / 2)];
            if (soon.state)
                PrefetchTransformValues(*static_cast<const NodeTransformState*>(soon.state));
            if (soon.extraLine != 0)
                __builtin_prefetch(reinterpret_cast<const char*>(soon.asset) + soon.extraLine);
        }
        const SceneWalkOrder::Slot& slot = slots[static_cast<size_t>(at)];
        FrameContext::UpdateStep& step = frame.CurrentStep();
        // Leaves the step as NextChild would after giving this child: a slot with index 2 sets 3.
        // Set before EnterUpdate, because that call may change the shape and WalkChildLists then
        // goes on from the next sibling.
        step.key = slot.key;
        step.index = size_t{slot.index} + 1;
        if (slot.asset->EnterUpdate(frame)) {
            frame.EnterPath(*slot.asset);
            ends.push_back(slot.end);
            ++at;
        } else {
            // A component that declines the update is passed over with its whole subtree.
            at = slot.end;
        }
    }
}

void CAsset::WalkChildLists(FrameContext& frame, size_t base)
{
    while (frame.PathDepth() > base) {
        // Fetched anew on each turn, since entering and leaving change which step is current.
        // NextChild advances the key and index inside the step, so the path itself remembers how
        // far each component has got.
        FrameContext::UpdateStep& step = frame.CurrentStep();
        CAsset* entered = step.asset;
        // One that went away while the walk was below it is left as it is.
        CAsset* child = entered ? entered->NextChild(step.key, step.index) : nullptr;
        if (!child) {
            frame.LeavePath();
            if (entered)
                entered->FinishUpdate(frame);
        } else if (child->EnterUpdate(frame)) {
            frame.EnterPath(*child);
        }
    }
}

namespace {

SceneWalkOrder::Slot SlotOf(CAsset* asset, uint32_t key, uint32_t index)
{
    const CAsset::FrameExtent extent = asset->FrameReadExtent();
    const Publishable* data = asset->GetPublishable();
    // The end is a placeholder until FlattenWalkOrder has passed the last descendant. The
    // transform state is left null here.
    return {asset,
            0,
            key,
            index,
            ComponentLines::TailOffset(asset, extent.component),
            DataObjectLines::TailOffset(data, extent.data),
            extent.extraLine,
            data,
            nullptr};
}

} // namespace

void CAsset::FlattenWalkOrder(SceneWalkOrder& order)
{
    order.Restart(this);
    std::vector<SceneWalkOrder::Slot>& slots = order.Slots();
    slots.push_back(SlotOf(this, 0, 0));
    // Marks the component as named by a slot, so that its destruction or a new data object bumps
    // the shape version.
    inWalkOrder_ = true;
    struct Open {
        CAsset* asset;
        uint32_t key;
        size_t index;
        size_t slot;
    };
    // An explicit stack, so a deep tree does not use up the call stack. Parents come before their
    // children, in the same order as WalkChildLists meets them.
    std::vector<Open> open{{this, 0, 0, 0}};
    while (!open.empty()) {
        Open& top = open.back();
        CAsset* child = top.asset->NextChild(top.key, top.index);
        if (!child) {
            // One past the last descendant: a leaf in slot 5 ends at 6.
            slots[top.slot].end = static_cast<int32_t>(slots.size());
            open.pop_back();
            continue;
        }
        // NextChild has already moved the index on, so the first child is recorded as 0. The push
        // onto open below may move the stack's elements, so top must not be used after it.
        slots.push_back(SlotOf(child, top.key, static_cast<uint32_t>(top.index - 1)));
        child->inWalkOrder_ = true;
        open.push_back({child, 0, 0, slots.size() - 1});
    }
}

CAsset::FrameExtent CAsset::FrameReadExtent() const
{
    // Six lines of the component and four of its data object, which cover
    // what the steps of the kinds that say nothing more read.
    return {6 * 64, 4 * 64};
}

// Starts from key 0, index 0. With one child under key 5 and two under key 9, the calls leave (5,
// 1), (9, 1) and (9, 2), and the fourth gives null. The caller keeps both values between calls and
// does not change them.
CAsset* CAsset::NextChild(uint32_t& key, size_t& index) const
{
    // By key and index rather than iterators: the lists may change while
    // the walk is below them.
    const ChildListMap& lists = Lists();
    for (auto list = lists.lower_bound(key); list != lists.end(); ++list) {
        if (list->first != key) {
            key = list->first;
            index = 0;
        }
        if (index < list->second.size())
            return list->second[index++];
    }
    return nullptr;
}

bool CAsset::Update(FrameContext& /*frame*/)
{
    if (!IsInitialized())
        Raise(kAssetSource, __LINE__);
    const bool active = Data().GetActive();
    if (active != lastActive_) {
        // Stored before the children are told, so each change of Active is passed on once.
        lastActive_ = active;
        ForEachChild([&](CAsset* child) { child->OnParentActiveChanged(active); });
    }
    return active;
}

void CAsset::FinishUpdate(FrameContext& frame)
{
    // The walks call this after the component's children, so items added here come after those the
    // children added in their own finish.
    RenderObject* object = GetRenderObject();
    if (object && frame.traversal.renderContext)
        frame.traversal.renderContext->AddRenderItems(object, &frame.traversal);
}

void CAsset::SavePublishable(Publishable& target)
{
    if (publishable_)
        target.Assign(*publishable_);
}

void CAsset::LoadPublishable(const Publishable& source)
{
    if (!publishable_)
        return;
    // Read before Assign overwrites it. Re-sorting bumps the shape version and costs a new walk
    // order, so it is done only when the Priority really differs.
    const int32_t priority = publishable_->GetPriority();
    publishable_->Assign(source);
    if (publishable_->GetPriority() != priority)
        ResortSiblings();
}

void CAsset::ResortSiblings()
{
    // Lists are kept in order as children come and go and as their Priority
    // changes, never by the frame walk.
    if (parent_)
        parent_->ResortChildren(ChildKey(typeCode_));
}

void CAsset::ReleaseRenderObject(RenderObject* object) { delete object; }

void CAsset::SendEventToBehaviors(CEvent* event)
{
    const ChildListMap& lists = Lists();
    const auto found = lists.find(kTypeBehavior);
    if (found == lists.end())
        return;
    // By index, with the size read on each turn, because a behavior's handler may add to this
    // list, which would invalidate an iterator.
    for (size_t i = 0; i < found->second.size(); ++i)
        found->second[i]->OnBehaviorEvent(event, 0);
}

void CAsset::BubbleEvent(CEvent* event)
{
    // The component's own behaviors get the event first, then those of each ancestor up to the
    // root.
    SendEventToBehaviors(event);
    if (parent_)
        parent_->BubbleEvent(event);
}

// Takes a list key as ChildKey gives it, so the image kinds are counted together.
int32_t CAsset::GetChildCount(uint32_t key) const
{
    const auto found = Lists().find(key);
    return found == Lists().end() ? 0 : static_cast<int32_t>(found->second.size());
}

int32_t CAsset::IndexOfChild(uint32_t key, const CAsset* child) const
{
    const ChildListMap& lists = Lists();
    const auto found = lists.find(key);
    if (found == lists.end())
        return -1;
    const auto& list = found->second;
    const auto at = std::find(list.begin(), list.end(), child);
    return at == list.end() ? -1 : static_cast<int32_t>(at - list.begin());
}

CAsset* CAsset::GetChildAt(uint32_t key, int32_t index) const
{
    const auto found = Lists().find(key);
    if (found == Lists().end() || index < 0 || static_cast<size_t>(index) >= found->second.size())
        return nullptr;
    return found->second[static_cast<size_t>(index)];
}

uint32_t CAsset::GetChildTypeAt(int32_t n) const
{
    // Here n counts lists in key order, not children. A list that has been emptied still counts,
    // because RemoveChild leaves its entry in the map, and a new type can shift the numbers of the
    // lists after it.
    const ChildListMap& lists = Lists();
    if (n < 0 || static_cast<size_t>(n) >= lists.size())
        return 0;
    return std::next(lists.begin(), n)->first;
}

void CAsset::RemoveAllChildren(bool recursive)
{
    // The keys are gathered first, so the loop does not depend on the map staying as it was. Lists
    // and children are taken in reverse order, and the components are detached but not deleted.
    std::vector<uint32_t> keys;
    for (const auto& entry : Lists())
        keys.push_back(entry.first);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        // A copy: RemoveChild erases from the list being walked.
        const ChildList children = MadeChildLists()[*key];
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            RemoveChild(*child);
            if (recursive)
                (*child)->RemoveAllChildren(true);
        }
    }
}

void CAsset::SortChildList(uint32_t key, ChildList& list)
{
    if (list.size() < 2)
        return;
    TreeShapeVersion::Bump();
    // Checked for the whole list before sorting, since the comparisons read each child's data
    // object without a check.
    for (const CAsset* child : list)
        if (!child->publishable_)
            ThrowQVException(kAssetSource, __LINE__, E_FAIL);
    // Layers draw in list order, so the highest Priority goes last there.
    if (key == kTypeLayer) {
        std::stable_sort(list.begin(), list.end(), [](const CAsset* a, const CAsset* b) {
            return a->publishable_->GetPriority() < b->publishable_->GetPriority();
        });
    } else {
        // Stable, so equal priorities keep their order. Priorities 1, 3, 2 become 3, 2, 1 here and
        // 1, 2, 3 for layers.
        std::stable_sort(list.begin(), list.end(), [](const CAsset* a, const CAsset* b) {
            return a->publishable_->GetPriority() > b->publishable_->GetPriority();
        });
    }
}

void CAsset::InsertSorted(uint32_t key, ChildList& list, CAsset* child)
{
    if (!child->publishable_)
        ThrowQVException(kAssetSource, __LINE__, E_FAIL);
    // Where a stable sort of the sorted list with the child appended would
    // put it; a file can attach any number of siblings, so no re-sort.
    const int32_t priority = child->publishable_->GetPriority();
    const bool ascending = key == kTypeLayer;
    // True for the siblings that stay in front of the child, equal priorities included. In a
    // non-layer list of 3, 2, 2, 1 a new 2 goes in at index 3. The search needs a sorted list,
    // which is why a changed Priority has to re-sort its siblings.
    const auto goesBefore = [&](const CAsset* other) {
        if (!other->publishable_)
            ThrowQVException(kAssetSource, __LINE__, E_FAIL);
        const int32_t otherPriority = other->publishable_->GetPriority();
        return ascending ? otherPriority <= priority : otherPriority >= priority;
    };
    // Siblings mostly arrive in order (equal priorities): those go last
    // without a search through the list.
    if (list.empty() || goesBefore(list.back()))
        list.push_back(child);
    else
        list.insert(std::partition_point(list.begin(), list.end(), goesBefore), child);
    TreeShapeVersion::Bump();
}

void CAsset::ResortChildren(uint32_t key) { SortChildList(key, GetOrCreateChildList(key)); }

void CAsset::NotifyAttached(CAsset* parent)
{
    DOMManagerRegistry::Instance().Broadcast2(GetPlayerId(), parent ? parent->GetVirtualAsset() : nullptr,
                                              virtualAsset_);
}

void CAsset::NotifyDetached(CAsset* parent)
{
    DOMManagerRegistry::Instance().Broadcast3(GetPlayerId(), parent ? parent->GetVirtualAsset() : nullptr,
                                              virtualAsset_);
}

CAsset* CAsset::AsComponent(IAssetComponent* child) const
{
    // The interface may be implemented by something that is not a CAsset; that raises, so the
    // callers get a usable pointer.
    auto* component = dynamic_cast<CAsset*>(child);
    if (!component)
        Raise(kAssetSource, __LINE__);
    return component;
}

void CAsset::AddChild(IAssetComponent* childInterface)
{
    if (!IsInitialized())
        Raise(kAssetSource, __LINE__);
    if (!childInterface)
        return;
    CAsset* child = AsComponent(childInterface);
    // The type and self checks come before the old parent is touched, so a refused child stays
    // where it was.
    if (!AssetTypeRegistry::HasFlags(typeCode_, child->typeCode_)) {
        QVLogMessage(1, kAssetSource, __LINE__, QVLOG_COMPONENT,
                     u"\"COMPONENT: *** ATTACHABLE ALERT *** Child is not attachable to this type of parent ####\"");
        ThrowQVException(kAssetSource, __LINE__, kNotAttachable);
    }
    if (child->id_ == id_) {
        QVLogMessage(1, kAssetSource, __LINE__, QVLOG_COMPONENT,
                     u"\"COMPONENT: *** ATTACHABLE ALERT *** Cannot attach a child to itself ####\"");
        ThrowQVException(kAssetSource, __LINE__, kAttachedToItself);
    }
    if (CAsset* oldParent = child->parent_) {
        WideString text;
        WideString::Format(text, "COMPONENT: *** PARENT ALERT *** Child %ld had Parent %ld, now has parent %ld ####",
                           static_cast<long>(child->id_), static_cast<long>(oldParent->id_), static_cast<long>(id_));
        QVLogMessage(1, kAssetSource, __LINE__, QVLOG_COMPONENT, text.GetText());
        // A component has one parent at a time. Adding it again to the same parent also goes
        // through here, and puts it behind its siblings of equal Priority.
        oldParent->RemoveChild(child);
    }
    // The parent is set and the child listed before NotifyAttached, because overrides such as the
    // animation track's look up the parent from there. Activation comes last, on a child that is
    // fully attached.
    child->SetParent(this);
    const uint32_t key = ChildKey(child->typeCode_);
    ChildList& list = GetOrCreateChildList(key);
    InsertSorted(key, list, child);
    child->NotifyAttached(this);
    child->SetActivated(activated_);
}

void CAsset::RemoveChild(IAssetComponent* childInterface)
{
    if (!childInterface)
        Raise(kAssetSource, __LINE__);
    CAsset* child = AsComponent(childInterface);
    // A child without a parent, or with another one, is left as it is; only null raises. Nothing
    // here deletes the child, so the caller still has it afterwards.
    if (!child->parent_)
        return;
    if (child->parent_->id_ != id_) {
        QVLogMessage(1, kAssetSource, __LINE__, QVLOG_COMPONENT,
                     u"\"COMPONENT: *** PARENT ALERT *** Child %ld is not a child of Parent %ld ####\"", child->id_,
                     id_);
        return;
    }
    // Told while the parent link and the list entry still stand, so overrides can still reach the
    // parent. The list is looked up only after this call.
    child->NotifyDetached(this);
    if (!childLists_)
        return;
    const auto found = childLists_->find(ChildKey(child->typeCode_));
    if (found == childLists_->end())
        return;
    ChildList& list = found->second;
    // From the back: RemoveAllChildren takes the last child first.
    if (const auto at = std::find(list.rbegin(), list.rend(), child); at != list.rend()) {
        // A reverse iterator's base lies one past its element, so one further step is needed. For
        // the last of three children this erases index 2.
        list.erase(std::next(at).base());
        TreeShapeVersion::Bump();
    }
    child->SetParent(nullptr);
    child->SetActivated(false);
}

void CAsset::SetActivated(bool activated)
{
    // OnActivationChanged runs before the field changes and before the children hear of it, and
    // only on a real change. The children are visited even if nothing changed here, so one that
    // differs is brought into line.
    if (activated != activated_)
        OnActivationChanged(activated);
    activated_ = activated;
    ForEachChild([&](CAsset* child) { child->SetActivated(activated); });
}

void CAsset::PauseTree()
{
    ForEachChild([](CAsset* child) { child->PauseTree(); });
}

void CAsset::ResumeTree()
{
    ForEachChild([](CAsset* child) { child->ResumeTree(); });
}

void CAsset::SetGuid(const Guid& guid)
{
    // Any guid counts as assigned, a cleared one included.
    guidUnassigned_ = false;
    guid_ = guid;
}

bool CAsset::GetActive() const { return const_cast<Publishable&>(Data()).GetActive(); }
// Children are not told here: the next Update sees that Active differs from lastActive_ and tells
// them.
void CAsset::SetActive(bool active) { Data().SetActive(active); }
WideString CAsset::GetName() const { return const_cast<Publishable&>(Data()).GetName(); }
void CAsset::SetName(const WideString& name) { Data().SetName(name); }
bool CAsset::GetTimeIndependent() const { return const_cast<Publishable&>(Data()).GetTimeIndependent(); }
void CAsset::SetTimeIndependent(bool independent) { Data().SetTimeIndependent(independent); }
Guid CAsset::GetContextGuid() const { return const_cast<Publishable&>(Data()).GetContextGuid(); }
void CAsset::SetContextGuid(const Guid& guid) { Data().SetContextGuid(guid); }
bool CAsset::GetPingPong() const { return const_cast<Publishable&>(Data()).GetPingPong(); }
void CAsset::SetPingPong(bool pingPong) { Data().SetPingPong(pingPong); }
float CAsset::GetJumpTime() const { return const_cast<Publishable&>(Data()).GetJumpTime(); }
void CAsset::SetJumpTime(float ms) { Data().SetJumpTime(ms); }
float CAsset::GetJumpTo() const { return const_cast<Publishable&>(Data()).GetJumpTo(); }
void CAsset::SetJumpTo(float ms) { Data().SetJumpTo(ms); }
int32_t CAsset::GetContextType() const { return const_cast<Publishable&>(Data()).GetContextType(); }
void CAsset::SetContextType(int32_t type) { Data().SetContextType(type); }
int32_t CAsset::GetPriority() const { return const_cast<Publishable&>(Data()).GetPriority(); }
void CAsset::SetPriority(int32_t priority)
{
    // An unchanged Priority returns early and so leaves the sibling order and the shape version
    // alone.
    if (Data().GetPriority() == priority)
        return;
    Data().SetPriority(priority);
    ResortSiblings();
}

void CAsset::SetParameter(const WideString& name, const CBVSParam& value)
{
    // Parameters live in the data object, so they cannot be set before Initialize.
    if (!publishable_)
        ThrowQVException(kAssetSource, __LINE__, E_FAIL);
    publishable_->AddParameter(name, value);
}

void CAsset::RemoveParameter(const WideString& name)
{
    if (!publishable_)
        ThrowQVException(kAssetSource, __LINE__, E_FAIL);
    publishable_->RemoveParameter(name);
}

CAsset::ChildList& CAsset::GetOrCreateChildList(uint32_t key)
{
    // Bumped even if the list exists, because the caller gets a reference it can change. The bump
    // covers changes made right away, so fetch the list anew for each later change. For reading,
    // FindChildList neither bumps nor adds an empty list.
    TreeShapeVersion::Bump();
    return MadeChildLists()[key];
}

CAsset::ChildListMap& CAsset::ChildLists()
{
    TreeShapeVersion::Bump();
    return MadeChildLists();
}

CAsset::ChildListMap& CAsset::MadeChildLists()
{
    // Made on first use, so a component without children carries no map. It does not bump the
    // shape version: callers that change a list have to do so themselves.
    if (!childLists_)
        childLists_ = std::make_unique<ChildListMap>();
    return *childLists_;
}

const CAsset::ChildListMap& CAsset::NoChildLists() noexcept
{
    // One empty map shared by all components without lists, so that readers need no null check.
    static const ChildListMap none;
    return none;
}

const CAsset::ChildList& CAsset::FindChildList(uint32_t key) const noexcept
{
    static const ChildList none;
    // A missing key gives the shared empty list and adds nothing to the map.
    const auto found = Lists().find(key);
    return found == Lists().end() ? none : found->second;
}
