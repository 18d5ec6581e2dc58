/*
 * Builds a document tree from the live instances and the library. Build first walks the instances,
 * which fills maps of components, time contexts and library items with prepared nodes, and then
 * assembles the document from copies of those nodes. Beside each map a list keeps the order in
 * which ids were first met, and the output follows it where the walk decides the order. The
 * library is filled after the component list, because listing components can still add library
 * items.
 */
#include "Core/TransM/PresentationExport.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Component/Asset.h"
#include "Core/Component/RootSceneId.h"
#include "Core/Library/Library.h"
#include "Core/TransM/IPresentationSettings.h"
#include "Core/TransM/StateDifference.h"
#include "Core/TransM/TagConverter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/MimeTypes.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "Core/VirtualAssets/VAssetTimeAspect.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OutputStream.h"
#include "IO/OwnedMemoryBlock.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char16_t* kPresentationExportSource = u"Core\\TransM\\Transmogrifier";
constexpr int32_t kAttrDocumentFlags = 13;
constexpr int32_t kAttrName = 23;

[[noreturn]] void Raise(int32_t line, HRESULT code = E_FAIL) { ThrowQVException(kPresentationExportSource, line, code); }

DataValueRef LongValue(int32_t value)
{
    DataValueRef ref;
    ref.SetLong(value);
    return ref;
}

DataValueRef IdValue(const Guid& id)
{
    DataValueRef ref;
    ref.SetGuid(id);
    return ref;
}

DataValueRef TextValue(const WideString& text)
{
    DataValueRef ref;
    ref.SetString(text);
    return ref;
}

// An end past the largest time stays at the largest time.
int32_t EndOf(int32_t start, int32_t duration)
{
    // Added in 64 bits because the sum of two int32_t values may not fit. A start of 2147483000
    // with a duration of 1000 gives 2147484000, which is cut to 2147483647.
    const int64_t end = static_cast<int64_t>(start) + duration;
    return static_cast<int32_t>(std::clamp<int64_t>(end, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

VAsset* TimeParentOf(VAsset& instance)
{
    // Uses the first time parent if there are several, and gives null if there is none; the
    // callers raise on null.
    VTimeAspect& time = instance.GetTimeAspect();
    FastTreeNode* parent = time.GetParentCount() > 0 ? time.GetFirstTimeParent() : nullptr;
    return parent ? VAssetTimeAspect::AssetOf(parent) : nullptr;
}

// The node and, nested below, copies of its children as they are.
std::unique_ptr<CFBase> DeepCopy(const CFBase& node)
{
    // Relies on the copy constructor of CFBase leaving the children out, or each child would stand
    // in the copy twice.
    auto copy = std::make_unique<CFBase>(node);
    int32_t count = 0;
    node.GetChildCount(&count);
    for (int32_t i = 0; i < count; ++i)
        copy->AddChild(DeepCopy(*node.GetChild(i)).release());
    return copy;
}

CFBase* AddElement(CFBase& parent, int32_t type)
{
    auto* node = new CFBase(type);
    // The parent owns the node from here on, so the returned pointer is good for as long as the
    // parent keeps it.
    parent.AddChild(node);
    return node;
}
} // namespace

PresentationExport::PresentationExport(const ExportContext& context, const TagConverter& tags, bool isPresentation,
                                       int32_t flag)
    : context_(context), tags_(tags), isPresentation_(isPresentation), flag_(flag)
{
}

std::unique_ptr<CFBase> PresentationExport::Build(const Guid* rootId)
{
    if (!context_.presentation)
        Raise(1368);
    if (!context_.library)
        Raise(1369);
    auto document = std::make_unique<CFBase>(kDocument);
    // Without a root id the export starts at the root scene and so covers the whole presentation.
    const Guid start = rootId ? *rootId : RootSceneId();
    // Has to run before the Fill calls, which read what it collects. If no instance has the id,
    // Walk raises on the null.
    Walk(context_.presentation->GetAssetMediator()->FindAsset(start));

    CFBase* section = AddElement(*document, kComponentSection);
    CFBase* tree = AddElement(*section, kComponentTree);
    FillComponentList(*AddElement(*tree, kList));
    FillTimeContexts(*AddElement(*document, kTimeContextList));
    FillLibrary(*AddElement(*document, kLibrary));
    SetDocumentAttributes(*document, rootId);
    return document;
}

void PresentationExport::Walk(VAsset* instance)
{
    if (!instance)
        Raise(1492);
    // The root scene is told apart by its id, because it gets neither a library source nor a link,
    // both of which WalkInstance insists on.
    if (instance->GetId() == RootSceneId())
        WalkRootScene(*instance);
    else
        WalkInstance(*instance);
    for (int32_t i = 0, count = instance->GetAssetChildCount(); i < count; ++i)
        Walk(instance->GetAssetChild(i));
}

void PresentationExport::WalkRootScene(VAsset& instance)
{
    auto state = std::make_unique<CFBase>(kObject);
    // With no library asset to compare against, the state is taken as the difference from a new
    // object. The ids are set after it, so they stand even if the state carries the same
    // attributes.
    CopyState(StateDifferenceFromNew(*instance.GetPublishable()), *state);
    state->SetAttribute(kAttrTypeCode, LongValue(static_cast<int32_t>(instance.GetTypeCode())));
    state->SetAttribute(kAttrObjectId, IdValue(instance.GetId()));
    state->SetAttribute(kAttrSourceObjectId, IdValue(Guid()));
    // Filed in the context the root scene itself owns, where an ordinary instance goes into that
    // of its time parent.
    ContextOf(instance).states.push_back(std::move(state));
}

void PresentationExport::WalkInstance(VAsset& instance)
{
    VAsset* asset = context_.library->FindAsset(instance.GetSourceId());
    if (!asset)
        Raise(1505);
    // The state below holds just what differs from the asset, so the asset must be exported too
    // for the instance to be complete.
    MakeComponentObject(*asset);

    const int32_t typeCode = static_cast<int32_t>(instance.GetTypeCode());
    auto state = std::make_unique<CFBase>(kObject);
    CopyState(StateDifference(*instance.GetPublishable(), *asset->GetPublishable()), *state);
    state->SetAttribute(kAttrTypeCode, LongValue(typeCode));
    state->SetAttribute(kAttrObjectId, IdValue(instance.GetId()));
    state->SetAttribute(kAttrSourceObjectId, IdValue(instance.GetSourceId()));

    // Two parents matter here. The structural parent's id is written into the link as the time
    // owner, while the time parent decides which context holds the state and the link.
    VAsset* structuralParent = instance.GetAssetParent();
    if (!structuralParent)
        Raise(1534);
    VAssetTimeAspect& time = instance.GetTimeAspect();
    auto link = std::make_unique<CFBase>(kObjectLink);
    link->SetAttribute(kAttrTypeCode, LongValue(typeCode));
    link->SetAttribute(kAttrStartTime, LongValue(time.GetStart()));
    // A link stores its end as a point in time: a start of 500 and a duration of 200 give 700.
    link->SetAttribute(kAttrEndTime, LongValue(EndOf(time.GetStart(), time.GetDuration())));
    link->SetAttribute(kAttrObjectId, IdValue(instance.GetId()));
    link->SetAttribute(kAttrTimeOwnerId, IdValue(structuralParent->GetId()));

    VAsset* timeParent = TimeParentOf(instance);
    if (!timeParent)
        Raise(1534);
    // Reached after all the checks, so an instance that raises leaves neither a state nor a link
    // in a context.
    ContextEntry& entry = ContextOf(*timeParent);
    entry.states.push_back(std::move(state));
    entry.links.push_back(std::move(link));
}

PresentationExport::ContextEntry& PresentationExport::ContextOf(VAsset& owner)
{
    // The look-up creates an empty entry for a new owner, and a null node marks it as such. The id
    // thus enters contextOrder_ once, however many instances share the context.
    ContextEntry& entry = contexts_[owner.GetId()];
    if (!entry.node) {
        contextOrder_.push_back(owner.GetId());
        // The owner's own duration: a reloaded root scene takes its window
        // from here, and a 0 would end it at once.
        const VAssetTimeAspect& time = owner.GetTimeAspect();
        entry.node = std::make_unique<CFBase>(kTimeContext);
        entry.node->SetAttribute(kAttrObjectId, IdValue(owner.GetId()));
        entry.node->SetAttribute(kAttrTimeOwnerId, IdValue(owner.GetId()));
        entry.node->SetAttribute(kAttrStartTime, LongValue(time.GetStart()));
        // A context stores the duration itself under the end time, so the 500 and 200 that give
        // 700 in a link give 200 here.
        entry.node->SetAttribute(kAttrEndTime, LongValue(time.GetDuration()));
    }
    return entry;
}

void PresentationExport::MakeComponentObject(VAsset& asset)
{
    ComponentEntry& entry = components_[asset.GetId()];
    // Several instances of one asset share a single node, made when the first of them is met.
    if (entry.node)
        return;
    entry.asset = &asset;
    entry.node = std::make_unique<CFBase>(kObject);
    componentOrder_.push_back(asset.GetId());
    const uint32_t typeCode = asset.GetTypeCode();
    CopyState(StateDifferenceFromNew(*asset.GetPublishable()), *entry.node);
    entry.node->SetAttribute(kAttrTypeCode, LongValue(static_cast<int32_t>(typeCode)));
    entry.node->SetAttribute(kAttrObjectId, IdValue(asset.GetId()));
    // Music and video stop here, so they get neither a data id nor a library item.
    if (typeCode == kTypeMusic || typeCode == kTypeVideo)
        return;
    auto* component = dynamic_cast<CAsset*>(asset.GetComponent());
    if (!component || !component->HasSharedBuffer())
        return;
    Guid bufferId;
    component->GetSharedBufferGuid(bufferId);
    // The data id equals the object id of the library item, and CanonicalFormBuilder uses that
    // match to find the users of an item's data.
    entry.node->SetAttribute(kAttrDataId, IdValue(bufferId));
    MakeLibraryItem(*component, bufferId);
}

void PresentationExport::MakeLibraryItem(CAsset& component, const Guid& bufferId)
{
    // Keyed by the buffer and not by the component, so components that share a buffer share one
    // item and its bytes are written once.
    std::unique_ptr<CFBase>& item = libraryItems_[bufferId];
    if (item)
        return;
    const uint32_t typeCode = component.GetTypeCode();
    const WideString mimeType =
        isPresentation_ ? MimeTypes::GetPresentationMimeType(typeCode) : MimeTypes::GetProjectMimeType(typeCode);
    MemoryBlockStream sink;
    OutputStream stream(&sink);
    const HRESULT written = context_.library->WriteAsset(&component, &stream, mimeType);
    // The look-up above has already made an empty entry. It is erased before raising, so that no
    // id stays in the map without a node.
    if (written < 0) {
        libraryItems_.erase(bufferId);
        RaiseQVException(kPresentationExportSource, 1715, E_FAIL, written);
    }
    unsigned char* data = nullptr;
    uint32_t size = 0;
    // The buffer now belongs to this function, which has to free it both after a successful
    // SetBlock and when that throws.
    sink.DetachBuffer(&data, &size);
    DataValueRef blob;
    try {
        blob.SetBlock(ByteBlock(data, static_cast<int32_t>(size)));
    } catch (...) {
        OwnedMemoryBlock::Free(data);
        libraryItems_.erase(bufferId);
        throw;
    }
    // The bytes are released while blob is still to be used, so blob must hold a copy of its own
    // by now.
    OwnedMemoryBlock::Free(data);
    item = std::make_unique<CFBase>(kLibraryItem);
    libraryItemOrder_.push_back(bufferId);
    item->SetAttribute(kAttrTypeCode, LongValue(static_cast<int32_t>(typeCode)));
    item->SetAttribute(kAttrObjectId, IdValue(bufferId));
    item->SetAttribute(kAttrEmbeddedData, blob);
}

void PresentationExport::CopyState(const MementoDiffState& state, CFBase& node) const
{
    // The cast is there to call the getters; this function itself just reads the state.
    MementoDiffState& values = const_cast<MementoDiffState&>(state);
    int32_t count = 0;
    values.GetValueCount(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        const DataValueRef& value = values.GetValueAt(i, id);
        // An attribute the file has no tag for cannot be written; the rest
        // of the presentation still can.
        if (!tags_.HasAttributeTag(id)) {
            QVLogMessage(1, kPresentationExportSource, __LINE__, QVLOG_TRANSM, u"\"TRANSM: Attribute %ld has no file tag, not exported.\"",
                         id);
            continue;
        }
        node.SetAttribute(id, value);
    }
    values.GetParameterCount(&count);
    for (int32_t i = 0; i < count; ++i) {
        WideString name;
        const CBVSParam& parameter = values.GetParameterAt(i, name);
        // Parameters are written by name as property elements, so they need no tag check as the
        // attributes do.
        node.SetParameter(name, parameter);
    }
}

void PresentationExport::FillComponentList(CFBase& list)
{
    // A flag of 1 lists just the components the walk met; any other value lists the whole library.
    if (flag_ == 1) {
        std::map<Guid, bool, GuidLess> written;
        for (const Guid& id : componentOrder_) {
            const ComponentEntry& entry = components_.at(id);
            VAsset* parent = entry.asset->GetAssetParent();
            // Skipped because the recursion from the parent reaches it. If P and its child C were
            // both met, C is written inside P; if just C was met, it stands at the top level.
            if (parent && components_.count(parent->GetId()) != 0)
                continue;
            AddWalkedComponent(list, *entry.asset, written);
        }
        return;
    }
    // Every asset stands once, under its parent when it has one.
    for (VAsset* asset : context_.library->AssetsInIdOrder()) {
        if (asset && !asset->GetAssetParent())
            AddLibraryComponent(list, *asset);
    }
}

void PresentationExport::AddWalkedComponent(CFBase& parent, VAsset& asset, std::map<Guid, bool, GuidLess>& written)
{
    const auto found = components_.find(asset.GetId());
    // Ends the descent at an asset the walk did not meet, and keeps one already written from being
    // written again.
    if (found == components_.end() || !written.emplace(asset.GetId(), true).second)
        return;
    auto* copy = new CFBase(*found->second.node);
    parent.AddChild(copy);
    for (int32_t i = 0, count = asset.GetAssetChildCount(); i < count; ++i)
        AddWalkedComponent(*copy, *asset.GetAssetChild(i), written);
}

void PresentationExport::AddLibraryComponent(CFBase& parent, VAsset& asset)
{
    // Does nothing for assets the walk has met. For the others it makes the node now and perhaps a
    // library item, which is why FillLibrary has to come later.
    MakeComponentObject(asset);
    auto* copy = new CFBase(*components_.at(asset.GetId()).node);
    parent.AddChild(copy);
    for (int32_t i = 0, count = asset.GetAssetChildCount(); i < count; ++i)
        AddLibraryComponent(*copy, *asset.GetAssetChild(i));
}

void PresentationExport::FillTimeContexts(CFBase& list)
{
    for (const Guid& id : contextOrder_) {
        const ContextEntry& entry = contexts_.at(id);
        auto* context = new CFBase(*entry.node);
        list.AddChild(context);
        // Both lists are added even when empty, so a context has its states as first child and its
        // links as second.
        CFBase* states = AddElement(*context, kList);
        for (const auto& state : entry.states)
            states->AddChild(DeepCopy(*state).release());
        CFBase* links = AddElement(*context, kLinkList);
        for (const auto& link : entry.links)
            links->AddChild(DeepCopy(*link).release());
    }
}

void PresentationExport::FillLibrary(CFBase& library)
{
    // Follows the order in which the buffers were first written, not the order of their ids.
    for (const Guid& id : libraryItemOrder_)
        library.AddChild(DeepCopy(*libraryItems_.at(id)).release());
}

void PresentationExport::SetDocumentAttributes(CFBase& document, const Guid* rootId)
{
    IPresentationSettings& presentation = *context_.presentation;
    WideString marker;
    WideString::Format(marker, "%ld", 1L);
    document.SetAttribute(kAttrFormatMarker, TextValue(marker));
    document.SetAttribute(kAttrName, TextValue(presentation.GetName()));
    document.SetAttribute(kAttrDocumentFlags, LongValue(0));
    const Rect size = presentation.GetPresentationSize();
    document.SetAttribute(kAttrPresentationWidth, LongValue(size.right - size.left));
    document.SetAttribute(kAttrPresentationHeight, LongValue(size.bottom - size.top));
    document.SetAttribute(kAttrBorderColor, LongValue(static_cast<int32_t>(presentation.GetBorderColor())));
    document.SetAttribute(kAttrScaleMode, LongValue(presentation.GetScaleMode()));
    // Just an export that starts from a given id records that id and its time parent; a whole
    // presentation ends here.
    if (!rootId)
        return;
    document.SetAttribute(kAttrDocumentId, IdValue(*rootId));
    VAsset* root = presentation.GetAssetMediator()->FindAsset(*rootId);
    VAsset* timeParent = root ? TimeParentOf(*root) : nullptr;
    // Covers both an id that finds no instance and an instance without a time parent.
    if (!timeParent)
        Raise(1438);
    document.SetAttribute(kAttrDocumentParentId, IdValue(timeParent->GetId()));
}
