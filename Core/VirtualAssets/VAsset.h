#pragma once
// The run-time instance of one component of a presentation. It owns the
// component's data object, holds the component, lives in presentation time
// through its time aspect and in the presentation's structure through its
// asset node; the asset itself is the node by which a library keeps it.
// Activation attaches its component under its parent's, deactivation
// detaches it. Used on the control thread only.
#include "Common/Code/AutoPtr.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/Prefetch.h"
#include "Core/VirtualAssets/AttributeTable.h"
#include "Core/VirtualAssets/FastTreeNode.h"
#include "Core/VirtualAssets/IAssetComponent.h"
#include "Core/VirtualAssets/Publishable.h"
#include "Core/VirtualAssets/SafeList.h"
#include "Core/VirtualAssets/VAssetAttributeSink.h"
#include "Core/VirtualAssets/VAssetNode.h"
#include "Core/VirtualAssets/VAssetRef.h"
#include "Core/VirtualAssets/VAssetTimeAspect.h"

#include <map>

class CBVSParam;
class VAssetMediator;

class VAsset : public FastTreeNode {
public:
    using TimeMap = std::map<VTimeAspect*, VTimeAspect*>;

    VAsset();
    explicit VAsset(const Publishable& data);
    // A new instance id, a clone of the data object, the same source id and
    // mediator; no links, component or user slot. Raises E_FAIL when the
    // source has no mediator.
    VAsset(const VAsset& other);
    VAsset& operator=(const VAsset&) = delete;
    ~VAsset() override;

    // Own node: the activation change, and the sort key shared by all three
    // nodes.
    void SetFlag(bool flag) override;
    int32_t GetSortKey() const override;
    virtual void AddNodeParent(VAsset* node) { AddParent(node); }
    virtual void RemoveNodeParent(VAsset* node) { RemoveParent(node); }
    virtual int32_t GetNodeParentCount() const { return GetParentCount(); }
    virtual void UnlinkNodeChild(VAsset* child);
    // Lets go of the children in all three trees (both sides of each link),
    // before a whole tree is deleted.
    void UnlinkChildren();
    virtual bool HasNodeChild(const VAsset* child) const { return HasChild(child); }
    virtual void LinkNodeChild(VAsset* child);
    virtual int32_t GetNodeChildCount() const { return GetChildCount(); }
    virtual const Guid& GetId() const { return instanceId_; }
    virtual void SetId(const Guid& id) { instanceId_ = id; }

    // The component, resolved through the mediator when none is held.
    virtual IAssetComponent* GetComponent();
    virtual void SetComponent(const RefHolder<IAssetComponent>& handle, bool announce);
    virtual void ReplaceComponent(IAssetComponent* component, bool announce);
    virtual int32_t SetUserSlot(int32_t index, void* pointer);
    virtual void* GetUserSlot(int32_t index) const { return index == 0 ? userSlot_ : nullptr; }
    virtual void AnnounceToDom();
    virtual void WithdrawFromDom();
    virtual void DeactivateSubtree();
    virtual bool GetActive();
    virtual bool SetActive(bool active);
    virtual void SetActivated(bool activated);
    virtual uint32_t GetTypeCode() const;
    virtual WideString GetName();
    virtual bool SetName(const WideString& name);
    virtual void Destroy();
    virtual void AddChild(VAsset* child);
    virtual void RemoveChild(VAsset* child);
    virtual void DestroyChild(VAsset* child);
    virtual int32_t DetachFromParent();
    virtual void AttachToParent(VAsset* parent, bool useTimeBaseOwner);
    virtual void DetachTimeSubtree(VTimeAspect* timeNode);
    virtual void LinkTimeSubtreeTo(VTimeAspect* timeNode);
    virtual void SetTimeIndependent(bool independent);
    virtual bool HasComponent() const { return component_.Get() != nullptr; }
    virtual Publishable* GetPublishable() const { return data_.Get(); }
    virtual void SetPublishable(Publishable* data) { data_.Assign(data); }
    virtual void CopyPublishable(const VAsset& other);
    virtual AttributeTable* GetAttributeTable() { return nullptr; }
    virtual void BindComponent();
    virtual void CaptureComponentState();
    virtual void ApplyTimeSettings();
    virtual void ResortComponentChildren(uint32_t typeCode);
    virtual AttributeAccessor* GetAttributeAt(int32_t index, int32_t& outId);
    virtual int32_t GetAttributeCount();
    virtual const CBVSParam* FindParameter(const WideString& name) const;
    virtual int32_t GetParameterCount() const;
    virtual VAsset* Clone(bool withChildren, bool registerClone) = 0;
    virtual VAsset* Duplicate();
    virtual VAsset* DuplicateInto(TimeMap& timeMap);
    virtual void LoadMedia() {}
    virtual bool IsMediaLoaded() { return true; }
    virtual void CloneChildrenInto(VAsset* target);

    void SetSourceId(const Guid& id) { assetNode_.SetSourceId(id); }
    const Guid& GetSourceId() const { return assetNode_.GetSourceId(); }
    void SetMediator(VAssetMediator* mediator) { mediator_ = mediator; }
    VAssetMediator* GetMediator() const { return mediator_; }
    void AttachComponentToParent();
    void AttachComponentSubtree();

    VAssetTimeAspect& GetTimeAspect() { return timeAspect_; }
    VAssetNode& GetAssetNode() { return assetNode_; }
    VAssetAttributeSink& GetAttributeSink() { return sink_; }
    SafeList& GetAttributeObservers() { return observers_; }
    // The component held now, without resolving one.
    IAssetComponent* HeldComponent() const { return component_.Get(); }

    // A component may keep its local time here while this asset drives it
    // (it binds the time when it takes the asset and unbinds it when it
    // leaves), so that the frame's time step writes beside the clock and
    // never reaches the component: the cell is the time node's, in its row
    // of the time tree's table while there is one. `timeDriven` is the
    // component's answer to IsTimeDriven, fixed for as long as the time
    // stays bound.
    void BindComponentTime(int32_t time, bool timeDriven) { timeAspect_.BindComponentTime(time, timeDriven); }
    void UnbindComponentTime() { timeAspect_.UnbindComponentTime(); }
    int32_t ComponentTime() const { return timeAspect_.ComponentTime(); }
    void SetComponentTime(int32_t ms) { timeAspect_.SetComponentTime(ms); }
    bool ComponentTimeBound() const { return timeAspect_.ComponentTimeBound(); }
    // The frame's local time for the component: kept in the cell when bound,
    // else handed to the component.
    void GiveComponentTime(int32_t time)
    {
        if (timeAspect_.ComponentTimeBound())
            timeAspect_.SetComponentTime(time);
        else if (IAssetComponent* component = component_.Get())
            component->SetLocalTime(time);
    }
    bool ComponentIsTimeDriven() const
    {
        if (timeAspect_.ComponentTimeBound())
            return timeAspect_.ComponentTimeDriven();
        const IAssetComponent* component = component_.Get();
        return component && component->IsTimeDriven();
    }
    // How many assets apart a teardown's stages of hints run.
    static constexpr size_t kTeardownPrefetchSpacing = 4;
    // Hints for what deleting this asset reaches beyond its own lines: its
    // component and data object, then (once those are in) what the data
    // object holds apart.
    [[gnu::always_inline]] void PrefetchTeardownParts() const noexcept
    {
        PrefetchLines<2>(component_.Get());
        PrefetchLines<2>(data_.Get());
    }
    void PrefetchTeardownValues() const noexcept
    {
        if (const Publishable* data = data_.Get())
            data->PrefetchHeldValues();
    }
    // The asset of the first asset parent, or null.
    VAsset* GetAssetParent() const;
    // A reference that reads as null once this asset is deleted.
    VAssetRef GetRef();
    // The asset child at a position of the asset node.
    VAsset* GetAssetChild(int32_t index) const { return &assetNode_.GetAssetChild(index)->GetAsset(); }
    int32_t GetAssetChildCount() const { return assetNode_.GetAssetChildCount(); }

protected:
    // The own node's one-sided link operations; AddChild and RemoveChild of a
    // virtual asset go through the mediator.
    using FastTreeNode::AddChild;
    using FastTreeNode::RemoveChild;

    // Typed attribute access by id through the asset's table; false when the
    // asset has no table or the table no such attribute of that type.
    template <typename T>
    bool GetTypedAttribute(int32_t id, T& value)
    {
        AttributeTable* table = GetAttributeTable();
        return table && table->GetTyped(id, data_.Get(), value);
    }
    template <typename T>
    bool SetTypedAttribute(int32_t id, const T& value)
    {
        AttributeTable* table = GetAttributeTable();
        return table && table->SetTyped(id, data_.Get(), value);
    }

    // Follows another asset's announced attribute (client mode).
    virtual void OnSourceAttributeChanged(int32_t attributeId, Publishable* source);
    // Shared by SetFlag and SetActivated; `attach` joins the components.
    void ChangeActivation(bool active, void (VAsset::*attach)(VAsset& parent));

private:
    class Sink final : public VAssetAttributeSink {
    public:
        explicit Sink(VAsset& asset) : asset_(asset) {}
        void OnSourceAttributeChanged(int32_t attributeId, Publishable* source) override
        {
            asset_.OnSourceAttributeChanged(attributeId, source);
        }

    private:
        VAsset& asset_;
    };

    void LinkThroughMediator(VAsset& parent);
    void AttachComponentDirectly(VAsset& parent);
    [[noreturn]] static void Raise(int32_t line);

    VAssetTimeAspect timeAspect_;
    RefHolder<IAssetComponent> component_;
    VAssetNode assetNode_;
    Sink sink_;
    SafeList observers_;
    Guid instanceId_;
    AutoPtr<Publishable> data_;
    VAssetMediator* mediator_ = nullptr;
    void* userSlot_ = nullptr;
    // Made at the first GetRef; emptied first thing when the asset goes.
    QVSharedPtr<VAsset*> lifeline_;
};
