/*
 * Ties a data object, a component and places in the asset and time trees together as one node.
 * Attribute access goes through the type's attribute table to data_, and BindComponent pushes that
 * data into the component. Activation runs through ChangeActivation, which attaches the component
 * to the parent's, starts the time aspect and loads media. Structural changes are mostly delegated
 * to mediator_, and many of these calls raise E_FAIL without one. Attaching links the asset tree
 * first, then activates, then links time; detaching deactivates while the parent link still
 * exists.
 */
#include "Core/VirtualAssets/VAsset.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "Core/VirtualAssets/VTimeSettings.h"

namespace {
constexpr int32_t kActiveId = 22;
constexpr int32_t kNameId = 23;
constexpr int32_t kTimeIndependentId = 24;
constexpr int32_t kPriorityId = 30;
} // namespace

void VAsset::Raise(int32_t line) { ThrowQVException(u"Core\\VirtualAssets\\VAsset", line, E_FAIL); }

VAsset::VAsset() : timeAspect_(*this), assetNode_(*this), sink_(*this) {}

// Delegating first completes the object, so the destructor still runs if cloning the data throws.
VAsset::VAsset(const Publishable& data) : VAsset() { data_.Assign(data.Clone()); }

// Copies the data, source id, mediator and time aspect, but gives the copy its own instance id.
// The component is not carried over; DuplicateInto supplies a clone of it. The source must have a
// mediator.
VAsset::VAsset(const VAsset& other)
    : FastTreeNode(), timeAspect_(*this, other.timeAspect_), assetNode_(*this), sink_(*this)
{
    if (!other.mediator_)
        Raise(__LINE__);
    if (other.data_.Get())
        data_.Assign(other.data_->Clone());
    assetNode_.SetSourceId(other.GetSourceId());
    mediator_ = other.mediator_;
    instanceId_.Generate();
}

VAsset::~VAsset()
{
    // Cleared before anything else, so the cell shared out by GetRef no longer points here while
    // teardown calls other objects.
    if (VAsset** cell = lifeline_.Get())
        *cell = nullptr;
    // SetFlag and ReplaceComponent can raise, and an exception leaving a destructor would end the
    // program. This runs while data_ is still held, because WithdrawFromDom sends the type code,
    // which is 0 without data.
    try {
        if (component_.Get() && mediator_) {
            SetFlag(false);
            ReplaceComponent(nullptr, false);
        }
    } catch (...) {
        // Tearing down: the component is let go below in any case.
    }
    // Still set when the block above was skipped or threw. The back pointer is cleared because
    // others may keep the component alive after this node.
    if (IAssetComponent* component = component_.Get())
        component->SetVirtualAsset(nullptr);
    mediator_ = nullptr;
    data_.Reset();
    component_.Release();
    timeAspect_.PlainStepChanged();
    observers_.DetachAll();
    sink_.Disconnect();
    try {
        ClearParents();
        ClearChildren();
    } catch (...) {
        // A one-sided link: the lists are dropped with the node.
    }
}

VAssetRef VAsset::GetRef()
{
    // The cell is made on first request and reused, so the destructor has one place to clear for
    // every reference.
    if (lifeline_.IsEmpty())
        lifeline_ = QVSharedPtr<VAsset*>::Make(this);
    return VAssetRef(lifeline_);
}

int32_t VAsset::GetSortKey() const
{
    // Every type's table ends in the asset level, whose priority is the
    // data object's field: read straight, a load that sorts many children
    // skips a look-up through the table's levels for each.
    if (Publishable* data = data_.Get(); data && const_cast<VAsset*>(this)->GetAttributeTable())
        return data->GetPriority();
    // Reached when the data object or the table is missing; without a table the key is 0.
    int32_t priority = 0;
    if (AttributeTable* table = const_cast<VAsset*>(this)->GetAttributeTable())
        table->GetLong(kPriorityId, data_.Get(), priority);
    return priority;
}

void VAsset::UnlinkChildren()
{
    // Children are held in three places: this node's own FastTreeNode base, assetNode_ and
    // timeAspect_.
    ClearChildren();
    assetNode_.ClearChildren();
    timeAspect_.ClearChildren();
}

void VAsset::UnlinkNodeChild(VAsset* child)
{
    // Qualified because VAsset::RemoveChild would go through the mediator. The child's parent
    // entry is removed separately to keep both sides of the link in step.
    FastTreeNode::RemoveChild(child);
    child->RemoveNodeParent(this);
}

void VAsset::LinkNodeChild(VAsset* child)
{
    FastTreeNode::AddChild(child);
    child->AddNodeParent(this);
}

IAssetComponent* VAsset::GetComponent()
{
    // Resolved on first use through the mediator; the result can still be null, so callers have to
    // check it.
    if (!component_.Get() && mediator_)
        mediator_->ResolveComponent(this);
    return component_.Get();
}

void VAsset::SetComponent(const RefHolder<IAssetComponent>& handle, bool announce)
{
    if (handle.Get() == component_.Get())
        return;
    // The old component is withdrawn before component_ changes, since WithdrawFromDom reads the
    // player id from it. The withdrawal is broadcast whatever `announce` says; that argument
    // covers the new component only.
    if (IAssetComponent* current = component_.Get()) {
        current->SetVirtualAsset(nullptr);
        WithdrawFromDom();
    }
    component_ = handle;
    timeAspect_.PlainStepChanged();
    if (IAssetComponent* next = component_.Get()) {
        next->SetVirtualAsset(this);
        if (announce)
            AnnounceToDom();
    }
}

void VAsset::ReplaceComponent(IAssetComponent* component, bool announce)
{
    SetComponent(RefHolder<IAssetComponent>(component), announce);
}

int32_t VAsset::SetUserSlot(int32_t index, void* pointer)
{
    // Only slot 0 is stored; other indices are ignored, yet the index is returned either way.
    if (index == 0)
        userSlot_ = pointer;
    return index;
}

void VAsset::AnnounceToDom()
{
    if (!component_.Get())
        Raise(__LINE__);
    DOMManagerRegistry::Instance().Broadcast0(component_->GetPlayerId(), GetTypeCode(), this);
}

void VAsset::WithdrawFromDom()
{
    if (!component_.Get())
        Raise(__LINE__);
    DOMManagerRegistry::Instance().Broadcast1(component_->GetPlayerId(), GetTypeCode(), this);
}

void VAsset::DeactivateSubtree()
{
    // Children go first, so each node is deactivated while its ancestors have not yet been.
    for (int32_t i = 0; i < GetAssetChildCount(); ++i)
        GetAssetChild(i)->DeactivateSubtree();
    SetFlag(false);
}

bool VAsset::GetActive()
{
    // This is the stored attribute, not the activation flag kept in timeAspect_; it reads false
    // without a table.
    bool active = false;
    if (AttributeTable* table = GetAttributeTable())
        table->GetBool(kActiveId, data_.Get(), active);
    return active;
}

bool VAsset::SetActive(bool active)
{
    AttributeTable* table = GetAttributeTable();
    return table && table->SetBool(kActiveId, data_.Get(), active);
}

WideString VAsset::GetName()
{
    WideString name;
    if (AttributeTable* table = GetAttributeTable())
        table->GetString(kNameId, data_.Get(), name);
    return name;
}

bool VAsset::SetName(const WideString& name)
{
    AttributeTable* table = GetAttributeTable();
    return table && table->SetString(kNameId, data_.Get(), name);
}

uint32_t VAsset::GetTypeCode() const { return data_.Get() ? data_->GetTypeCode() : 0; }

VAsset* VAsset::GetAssetParent() const
{
    if (assetNode_.GetParentCount() == 0)
        return nullptr;
    VAssetNode* parent = assetNode_.GetFirstAssetParent();
    return parent ? &parent->GetAsset() : nullptr;
}

void VAsset::LinkThroughMediator(VAsset& parent)
{
    // The mediator is expected to leave this node with a component, hence the second check after
    // the link.
    if (!mediator_)
        Raise(__LINE__);
    mediator_->ActivateLink(&parent, this);
    if (!component_.Get())
        Raise(__LINE__);
}

void VAsset::AttachComponentDirectly(VAsset& parent)
{
    // Unlike LinkThroughMediator, this adds the component to the parent's without the mediator, so
    // both must already be there.
    IAssetComponent* parentComponent = parent.HeldComponent();
    if (!parentComponent)
        Raise(__LINE__);
    if (!component_.Get())
        Raise(__LINE__);
    parentComponent->AddChild(component_.Get());
}

// Handles both directions of the flag; `attach` is the only difference between SetFlag and
// SetActivated. A node without a parent skips the attach step but is still started and has its
// media loaded.
void VAsset::ChangeActivation(bool active, void (VAsset::*attach)(VAsset& parent))
{
    const bool current = timeAspect_.GetFlag();
    if (!current && active) {
        if (assetNode_.GetParentCount() > 0) {
            // Set before attaching, so a nested SetFlag(true) from the attach step finds the node
            // active and does not attach again.
            timeAspect_.StoreFlag(true);
            if (VAsset* parent = GetAssetParent()) {
                (this->*attach)(*parent);
                if (timeAspect_.HasOwnTimeBase())
                    timeAspect_.Start();
            }
        }
        timeAspect_.Start();
        // Client mode leaves media loading out here.
        if (!IsMediaLoaded() && !IsClientMode())
            LoadMedia();
    } else if (current && !active) {
        // Deactivation does not use `attach`: SetActivated(false) also goes through the mediator
        // and raises if a node with a parent has none. The flag stays true until DeactivateLink
        // returns.
        if (VAsset* parent = GetAssetParent()) {
            if (!mediator_)
                Raise(__LINE__);
            mediator_->DeactivateLink(parent, this);
        }
        timeAspect_.StoreFlag(false);
    }
    // Also reached when nothing changed, which keeps the flag in assetNode_ equal to the one in
    // timeAspect_.
    timeAspect_.StoreFlag(active);
    assetNode_.StoreFlag(active);
}

void VAsset::SetFlag(bool flag) { ChangeActivation(flag, &VAsset::LinkThroughMediator); }

void VAsset::SetActivated(bool activated) { ChangeActivation(activated, &VAsset::AttachComponentDirectly); }

void VAsset::AttachComponentToParent()
{
    if (assetNode_.GetParentCount() == 0)
        return;
    VAsset* parent = GetAssetParent();
    if (!parent)
        return;
    // Attaches without the media load of ChangeActivation; a root has returned above without
    // raising.
    AttachComponentDirectly(*parent);
    timeAspect_.StoreFlag(true);
    if (timeAspect_.HasOwnTimeBase())
        timeAspect_.Start();
}

void VAsset::AttachComponentSubtree()
{
    for (int32_t i = 0; i < GetAssetChildCount(); ++i) {
        VAsset* child = GetAssetChild(i);
        // The child is attached before its own children, so the components are joined from the top
        // down.
        child->AttachComponentToParent();
        child->AttachComponentSubtree();
    }
}

void VAsset::Destroy()
{
    if (!mediator_)
        Raise(__LINE__);
    mediator_->DestroyAsset(this);
}

void VAsset::AddChild(VAsset* child)
{
    if (!mediator_)
        Raise(__LINE__);
    mediator_->AttachChild(this, child);
}

void VAsset::RemoveChild(VAsset* child)
{
    if (!mediator_)
        Raise(__LINE__);
    mediator_->DetachChild(this, child);
}

void VAsset::DestroyChild(VAsset* child)
{
    if (!mediator_)
        Raise(__LINE__);
    if (!child)
        return;
    // Destroy needs the child's own mediator and raises before the delete if there is none.
    // Afterwards the caller's pointer is dangling.
    child->Destroy();
    delete child;
}

int32_t VAsset::DetachFromParent()
{
    if (assetNode_.GetParentCount() == 0)
        return 0;
    // Has to precede the unlinking below: ChangeActivation finds the parent through assetNode_ and
    // would skip DeactivateLink once that link is gone.
    SetActivated(false);
    VAssetNode* parent = assetNode_.GetFirstAssetParent();
    parent->DetachAssetChild(&assetNode_);
    DetachTimeSubtree(timeAspect_.GetTimeRoot());
    return 0;
}

void VAsset::AttachToParent(VAsset* parent, bool useTimeBaseOwner)
{
    // Scripts build trees too: the same depth limit as a file's, and no cycle.
    if (!parent || !parent->GetAssetNode().CanTakeChild(&assetNode_))
        Raise(__LINE__);
    // Done only after the checks, so a refused parent leaves the node where it was.
    DetachFromParent();
    VTimeAspect& parentTime = parent->GetTimeAspect();
    VTimeAspect* timeNode = useTimeBaseOwner ? parentTime.GetTimeBaseOwner() : parentTime.GetTimeRoot();
    // The link comes before SetActivated, which looks up the parent through it to attach the
    // component. The time subtree is joined last.
    parent->GetAssetNode().AttachAssetChild(&assetNode_);
    SetActivated(true);
    LinkTimeSubtreeTo(timeNode);
}

void VAsset::DetachTimeSubtree(VTimeAspect* timeNode)
{
    // Only aspects whose first time parent is `timeNode` are detached, so a descendant timed by
    // another node keeps that link. The walk still visits the whole asset subtree.
    if (timeAspect_.GetParentCount() > 0 && timeAspect_.GetFirstTimeParent() == timeNode)
        timeNode->DetachTimeChild(&timeAspect_);
    for (int32_t i = 0; i < GetAssetChildCount(); ++i)
        GetAssetChild(i)->DetachTimeSubtree(timeNode);
}

void VAsset::LinkTimeSubtreeTo(VTimeAspect* timeNode)
{
    VAsset* timeOwner = nullptr;
    // An aspect that already has a time parent keeps it; only unparented ones join `timeNode`.
    if (timeAspect_.GetParentCount() == 0) {
        timeNode->AttachTimeChild(&timeAspect_);
        timeOwner = VAssetTimeAspect::AssetOf(timeNode);
    } else {
        timeOwner = VAssetTimeAspect::AssetOf(timeAspect_.GetFirstTimeParent());
    }
    // Called for its effect, not its result: it resolves a missing component. The time owner's
    // comes first, then this node's, then those of the children.
    if (timeOwner)
        timeOwner->GetComponent();
    GetComponent();
    for (int32_t i = 0; i < GetAssetChildCount(); ++i)
        GetAssetChild(i)->LinkTimeSubtreeTo(timeNode);
}

void VAsset::SetTimeIndependent(bool independent)
{
    // The attribute is stored before the mediator acts on it. The aspect is paused afterwards for
    // either value of `independent`.
    if (AttributeTable* table = GetAttributeTable())
        table->SetBool(kTimeIndependentId, data_.Get(), independent);
    if (!mediator_)
        Raise(__LINE__);
    mediator_->SetAssetTime(this, independent);
    timeAspect_.PauseSelf();
}

void VAsset::CopyPublishable(const VAsset& other)
{
    // `other` must hold data. Existing data is overwritten in place, so data_ keeps the same
    // object.
    if (!data_.Get())
        data_.Assign(other.data_->Clone());
    else
        data_->Assign(*other.data_);
    BindComponent();
}

void VAsset::BindComponent()
{
    if (!data_.Get() || !component_.Get())
        return;
    // The component has its data and id before the broadcast, so receivers find it filled in.
    component_->LoadPublishable(*data_);
    component_->SetGuid(instanceId_);
    DOMManagerRegistry::Instance().Broadcast5(component_->GetPlayerId(), this);
}

void VAsset::CaptureComponentState()
{
    // The reverse of BindComponent: the component's current values are written back into the data
    // object.
    if (data_.Get() && component_.Get())
        component_->SavePublishable(*data_);
}

void VAsset::ApplyTimeSettings()
{
    if (!data_.Get())
        return;
    if (!data_->GetTimeIndependent()) {
        timeAspect_.SetHasOwnTimeBase(false);
        return;
    }
    timeAspect_.SetHasOwnTimeBase(true);
    // The qualified name calls the VTimeAspect version directly, past any override in a derived
    // class.
    timeAspect_.VTimeAspect::SetJumpTime(JumpTimeMs(data_->GetJumpTime(), timeAspect_.GetDuration()));
    timeAspect_.SetJumpTo(JumpToMs(data_->GetJumpTo()));
    timeAspect_.SetTimeMode(data_->GetContextType());
    timeAspect_.Start();
    // In client mode the timeline is started but not told to play.
    if (!IsClientMode())
        timeAspect_.PlaySelf();
}

void VAsset::ResortComponentChildren(uint32_t typeCode)
{
    if (component_.Get())
        component_->ResortChildren(typeCode);
}

AttributeAccessor* VAsset::GetAttributeAt(int32_t index, int32_t& outId)
{
    AttributeTable* table = GetAttributeTable();
    return table ? table->GetByIndex(data_.Get(), index, outId) : nullptr;
}

int32_t VAsset::GetAttributeCount()
{
    AttributeTable* table = GetAttributeTable();
    return table ? table->GetCount() : 0;
}

const CBVSParam* VAsset::FindParameter(const WideString& name) const
{
    if (!data_.Get())
        Raise(__LINE__);
    const auto& parameters = data_->GetParameters();
    const auto found = parameters.find(name);
    // Borrowed from the data object's parameters, so it must not be kept past a change to them; an
    // unknown name gives null.
    return found == parameters.end() ? nullptr : &found->second;
}

int32_t VAsset::GetParameterCount() const
{
    if (!data_.Get())
        Raise(__LINE__);
    return static_cast<int32_t>(data_->GetParameters().size());
}

VAsset* VAsset::Duplicate()
{
    // One map serves the whole recursion, so copies deep in the subtree can find the copied time
    // nodes above them.
    TimeMap timeMap;
    return DuplicateInto(timeMap);
}

VAsset* VAsset::DuplicateInto(TimeMap& timeMap)
{
    VAsset* copy = Clone(false, true);
    if (IAssetComponent* component = component_.Get())
        copy->ReplaceComponent(component->Clone(false), true);
    // The map leads from originals with their own time base to their copies. If A has one and its
    // child B has A as time root, A is entered first and B's copy then joins A's copy. A time root
    // outside the duplicated subtree is not found, and no time link is made here.
    const auto timeCopy = timeMap.find(timeAspect_.GetTimeRoot());
    if (timeCopy != timeMap.end())
        timeCopy->second->AttachTimeChild(&copy->GetTimeAspect());
    if (timeAspect_.HasOwnTimeBase())
        timeMap.emplace(&timeAspect_, &copy->GetTimeAspect());
    for (int32_t i = 0; i < GetAssetChildCount(); ++i) {
        VAsset* child = GetAssetChild(i)->DuplicateInto(timeMap);
        // Linked first, because AttachComponentToParent finds the parent through this link; it
        // raises if either side lacks a component.
        copy->GetAssetNode().AttachAssetChild(&child->GetAssetNode());
        child->AttachComponentToParent();
    }
    return copy;
}

void VAsset::CloneChildrenInto(VAsset* target)
{
    if (!mediator_)
        Raise(__LINE__);
    mediator_->CloneChildren(this, target);
}

void VAsset::OnSourceAttributeChanged(int32_t attributeId, Publishable* source)
{
    // Both objects are accessed through this node's table, so their types have to match.
    if (!source || !data_.Get() || source->GetTypeCode() != data_->GetTypeCode())
        return;
    AttributeTable* table = GetAttributeTable();
    if (!table)
        return;
    DataValueRef holder;
    if (GetAttributeValue(*table, source, attributeId, holder))
        SetAttributeValue(*table, data_.Get(), attributeId, holder);
    // Reloads the component from the whole data object, not just the changed attribute.
    BindComponent();
}
