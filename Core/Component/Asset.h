#pragma once
// The base of every component of a presentation's run-time tree: identity,
// the authored data object, parent and children with their attach rules and
// Priority order, the per-frame update walk, activation and the bubbling of
// events to behaviors. Child lists hold plain pointers: a component's life
// is held by the counted references of its virtual asset and the library,
// and detaching never deletes. Control thread only; nothing here is locked.
#include "Common/Code/WideString.h"
#include "Core/Utility/Guid.h"
#include "Core/VirtualAssets/IAssetComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBVSParam;
class FrameContext;
class RenderObject;
class SceneWalkOrder;

class CAsset : public IAssetComponent {
public:
    using ChildList = std::vector<CAsset*>;
    using ChildListMap = std::map<uint32_t, ChildList>;

    // Every image kind is filed under this one key.
    static constexpr uint32_t kImageKey = 0x4000000;
    // The key of a child's list.
    static uint32_t ChildKey(uint32_t typeCode) noexcept;

    // The type name is a literal that outlives every component.
    CAsset(const char16_t* typeName, uint32_t typeCode);
    CAsset(const CAsset&) = delete;
    CAsset& operator=(const CAsset&) = delete;
    ~CAsset() override;

    virtual void Initialize(int32_t playerId, int32_t presentationId);
    virtual void CopyFrom(const CAsset* other);
    // A new, unattached component of this type with this one's values and,
    // when deep, copies of the whole subtree; nobody holds it yet.
    CAsset* Clone(bool deep) override;
    // This component's update and, while they are active, its children's,
    // depth first without recursing once per level.
    bool UpdateTree(FrameContext& frame);
    virtual void SetSuppressed(bool suppressed) { suppressed_ = suppressed; }
    virtual bool IsSuppressed() const { return suppressed_; }
    virtual bool Update(FrameContext& frame);
    virtual void FinishUpdate(FrameContext& frame);
    // How many bytes from its start of this component, and of its data
    // object, the frame's step reads. The walk asks ahead for those lines and
    // no others: a line asked for and never read holds up the ones that are.
    struct FrameExtent {
        uint16_t component;
        uint16_t data;
        // One further line of the component the step reads, as an offset
        // from its start (a model's render part); 0 for none.
        uint16_t extraLine = 0;
    };
    virtual FrameExtent FrameReadExtent() const;
    // How far `address`, inside this component, lies from the component's
    // start (where the walk's slot points), for a FrameExtent.
    uint16_t OffsetInComponent(const void* address) const noexcept
    {
        return static_cast<uint16_t>(static_cast<const char*>(address) - reinterpret_cast<const char*>(this));
    }
    virtual void OnParentActiveChanged(bool /*parentActive*/) {}
    virtual void OnActivationChanged(bool /*activated*/) {}
    virtual RenderObject* GetRenderObject() { return nullptr; }
    bool IsTimeDriven() const override { return false; }
    void ApplyTime() override {}
    // The local time lives in the driving asset while there is one (the
    // frame's time step writes it there), else here. IsTimeDriven must not
    // change over a component's life: the driving asset keeps the answer.
    virtual int32_t GetLocalTime() const;
    void SetLocalTime(int32_t ms) override;
    void SavePublishable(Publishable& target) override;
    void LoadPublishable(const Publishable& source) override;
    virtual void ReleaseRenderObject(RenderObject* object);
    virtual Publishable* GetPublishable() const { return publishable_; }
    virtual Publishable* CreatePublishable() = 0;
    virtual void SendEventToBehaviors(CEvent* event);
    void BubbleEvent(CEvent* event) override;
    virtual void OnBehaviorEvent(CEvent* /*event*/, int32_t /*argument*/) {}

    virtual int32_t GetChildCount(uint32_t key) const;
    virtual int32_t IndexOfChild(uint32_t key, const CAsset* child) const;
    virtual int32_t GetChildTypeCount() const { return static_cast<int32_t>(Lists().size()); }
    virtual CAsset* GetChildAt(uint32_t key, int32_t index) const;
    virtual uint32_t GetChildTypeAt(int32_t n) const;
    // Open to change: the frame walk's flattened order is remade.
    virtual ChildList& GetOrCreateChildList(uint32_t key);
    virtual void RemoveAllChildren(bool recursive);
    void ResortChildren(uint32_t key) override;
    virtual void NotifyAttached(CAsset* parent);
    virtual void NotifyDetached(CAsset* parent);
    // Children must be components of this model; anything else raises.
    void AddChild(IAssetComponent* child) override;
    void RemoveChild(IAssetComponent* child) override;

    virtual bool GetActive() const;
    virtual void SetActive(bool active);
    virtual WideString GetName() const;
    virtual void SetName(const WideString& name);
    virtual bool GetTimeIndependent() const;
    virtual void SetTimeIndependent(bool independent);
    virtual Guid GetContextGuid() const;
    virtual void SetContextGuid(const Guid& guid);
    virtual bool GetPingPong() const;
    virtual void SetPingPong(bool pingPong);
    virtual float GetJumpTime() const;
    virtual void SetJumpTime(float ms);
    virtual float GetJumpTo() const;
    virtual void SetJumpTo(float ms);
    virtual int32_t GetContextType() const;
    virtual void SetContextType(int32_t type);
    virtual int32_t GetPriority() const;
    // Re-sorts the parent's list of this child's kind.
    virtual void SetPriority(int32_t priority);
    virtual void SetParameter(const WideString& name, const CBVSParam& value);
    virtual void RemoveParameter(const WideString& name);

    int32_t GetId() const noexcept { return id_; }
    uint32_t GetTypeCode() const override { return typeCode_; }
    WideString GetTypeName() const { return WideString(typeName_); }
    int32_t GetPresentationId() const noexcept { return presentationId_; }
    uint32_t GetPlayerId() const override { return static_cast<uint32_t>(playerId_); }
    bool HasParent() const noexcept { return parent_ != nullptr; }
    virtual bool HasSharedBuffer() const { return false; }
    // What the shared buffer's decoded data takes in memory; 0 without one.
    virtual uint64_t GetDecodedBytes() const { return 0; }
    virtual void GetSharedBufferGuid(Guid& guid) const { guid.Clear(); }
    virtual void SetSharedBufferGuid(const Guid& /*guid*/) {}
    CAsset* GetParent() const noexcept { return parent_; }
    void SetParent(CAsset* parent) noexcept { parent_ = parent; }
    void SetMarker(bool marker) noexcept { marker_ = marker; }
    bool GetMarker() const noexcept { return marker_; }
    const Guid* GetGuid() const noexcept { return &guid_; }
    void SetGuid(const Guid& guid) override;
    bool IsGuidUnassigned() const noexcept { return guidUnassigned_; }
    bool IsActivated() const noexcept { return activated_; }
    virtual void SetActivated(bool activated);
    void PauseTree() override;
    void ResumeTree() override;
    // The local time moves from the asset left to the asset taken.
    void SetVirtualAsset(VAsset* asset) override;
    VAsset* GetVirtualAsset() const noexcept { return virtualAsset_; }
    // Whether the component handles mouse events itself, and whether
    // anything below it does (as of the last update).
    bool IsInteractive() const noexcept { return interactive_; }
    bool IsSubtreeInteractive() const noexcept { return subtreeInteractive_; }
    // The frame whose update walk is inside this component, null outside.
    FrameContext* GetFrameContext() const noexcept { return frameContext_; }

protected:
    // The component's own step as the walk reaches it: true when the walk
    // goes on to its children and then finishes it.
    virtual bool EnterUpdate(FrameContext& frame) { return Update(frame); }
    // The child after the one the key and index name, moving them past it;
    // null after the last.
    CAsset* NextChild(uint32_t& key, size_t& index) const;
    void SetInteractive(bool interactive) noexcept { interactive_ = interactive; }
    void SetSubtreeInteractive(bool interactive) noexcept { subtreeInteractive_ = interactive; }
    void SetIdBits(uint32_t bits) noexcept { id_ = static_cast<int32_t>(static_cast<uint32_t>(id_) | bits); }
    void StoreActivated(bool activated) noexcept { activated_ = activated; }
    // The data object without a virtual call, for a subclass's typed view.
    Publishable* HeldPublishable() const noexcept { return publishable_; }
    // Calls `visit` on every child: lists in ascending key order, each from
    // first to last.
    template <typename Visit>
    void ForEachChild(Visit visit)
    {
        for (auto& [key, list] : Lists())
            for (size_t i = 0; i < list.size(); ++i)
                visit(list[i]);
    }
    // Open to change: the frame walk's flattened order is remade.
    ChildListMap& ChildLists();
    const ChildListMap& ChildLists() const noexcept { return Lists(); }
    // The list of one key for reading (an empty one is made for a new key,
    // which does not change what the walk meets).
    const ChildList& ReadChildList(uint32_t key) { return MadeChildLists()[key]; }
    // The same without making one: an empty list stands in.
    const ChildList& FindChildList(uint32_t key) const noexcept;
    // Raises from this module with the components' general code.
    [[noreturn]] static void Raise(const char16_t* source, int32_t line);

private:
    // Names itself in frameContext_ as the one listing of the walk's path.
    friend class FrameContext;

    const Publishable& Data() const;
    Publishable& Data();
    CAsset* AsComponent(IAssetComponent* child) const;
    bool IsInitialized() const noexcept { return playerId_ != 0; }
    void SortChildList(uint32_t key, ChildList& list);
    // After a Priority change: puts this child in its place among its siblings.
    void ResortSiblings();
    void InsertSorted(uint32_t key, ChildList& list, CAsset* child);
    // The update walk below this component over the frame's flattened order,
    // until it ends or a step changes the trees' shape.
    void WalkInOrder(FrameContext& frame, size_t base);
    // The update walk over the live child lists from where the path stands.
    void WalkChildLists(FrameContext& frame, size_t base);
    void FlattenWalkOrder(SceneWalkOrder& order);
    static const ChildListMap& NoChildLists() noexcept;
    // Reads without making the lists, from const and non-const members alike.
    const ChildListMap& Lists() const noexcept { return childLists_ ? *childLists_ : NoChildLists(); }
    // The lists, made at the first child: most components never have one.
    ChildListMap& MadeChildLists();

    // First, into the counted base's tail; then pointers, four-byte values
    // and flags: no padding between.
    int32_t id_;
    std::unique_ptr<ChildListMap> childLists_;
    Publishable* publishable_ = nullptr;
    CAsset* parent_ = nullptr;
    // A literal: each type's one text, not a copy per component.
    const char16_t* typeName_;
    FrameContext* frameContext_ = nullptr;
    VAsset* virtualAsset_ = nullptr;
    Guid guid_;
    int32_t localTime_ = 0;
    int32_t playerId_ = 0;
    int32_t presentationId_ = 0;
    uint32_t typeCode_;
    bool guidUnassigned_ = true;
    bool marker_ = true;
    bool activated_ = false;
    // Once in a walk's flattened order, its going must make that order stale.
    bool inWalkOrder_ = false;
    bool interactive_ = false;
    bool subtreeInteractive_ = false;
    bool lastActive_ = true;
    bool suppressed_ = false;
};
