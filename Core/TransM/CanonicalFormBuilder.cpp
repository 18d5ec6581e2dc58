/*
 * Builds a node tree from start, value and end calls. One stack of open elements gives each new
 * node its parent, and a second one holds open property elements, which become parameters of a
 * node and not nodes themselves. A node is indexed when it ends, because its keys arrive as values
 * after its start. Finish works from those indexes, so it has to come after the last EndElement.
 * The tables behind the const look-ups are filled on demand from plain lists.
 */
#include "Core/TransM/CanonicalFormBuilder.h"

#include "Core/PluginQVB/BVSDecoder.h"
#include "Core/PluginQVB/QVBDecoder.h"
#include "Core/TransM/LoadBudget.h"
#include "Core/TransM/TagConverter.h"
#include "Core/Utility/BVSParam.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "IO/BufferedMemoryReader.h"
#include "IO/DataInputStream.h"

namespace {
template <int32_t Kind>
const DataKindPayloadT<Kind>* KeyOf(CFBase& node, int32_t id)
{
    return node.HasAttribute(id) ? node.GetAttribute(id).TryGet<Kind>() : nullptr;
}

// A property element: a STRING parameter holding the text.
CBVSParam TextParameter(const WideString& name, const WideString& text)
{
    CBVSParam parameter;
    parameter.SetName(name);
    parameter.SetType(CBVSParam::kString);
    parameter.SetValueFromText(text);
    return parameter;
}
} // namespace

CanonicalFormBuilder::CanonicalFormBuilder(std::unique_ptr<CanonicalForm>& formSlot, const TagConverter& converter,
                                           IProgressListener* progress, LoadBudget* budget)
    : formSlot_(formSlot), converter_(converter), progress_(progress), budget_(budget)
{
}

void CanonicalFormBuilder::OnProgress(uint32_t count, uint32_t total)
{
    if (progress_)
        progress_->OnProgress(count, total);
}

void CanonicalFormBuilder::StartElement(uint16_t tag, uint32_t childCount)
{
    // A property leaves current_ alone, so the enclosing element stays the one that receives the
    // parameter. It is not counted against the budget either.
    if (tag == kTagProperty) {
        openProperties_.push_back({});
        return;
    }
    const int32_t type = converter_.TagToElement(tag);
    // Counted before the node is made, so an element past the budget raises without being added to
    // the tree.
    if (budget_)
        budget_->CountElement(type);
    if (!formSlot_)
        formSlot_ = CanonicalForm::Create();
    CFBase* node = nullptr;
    formSlot_->CreateElement(type, &node);
    CFBase* root = nullptr;
    formSlot_->GetRoot(&root);
    // Owned here until a parent takes it (the root is the form's already).
    std::unique_ptr<CFBase> owned(node == root ? nullptr : node);

    node->SetPendingChildCount(static_cast<int32_t>(childCount));
    node->SetClosed(false);
    if (current_) {
        current_->SetClosed(true);
        current_->AddChild(owned.release());
    } else if (owned) {
        // A second top element in a form that has a root: nobody's child.
        detached_.push_back(std::move(owned));
    }
    // current_ mirrors the back of openElements_ and is null when the stack is empty; EndElement
    // keeps the same rule.
    openElements_.push_back(node);
    current_ = node;
}

void CanonicalFormBuilder::Attribute(uint16_t tag, std::unique_ptr<DataValueRef> value)
{
    if (value)
        AttributeValue(tag, std::move(*value));
}

void CanonicalFormBuilder::AttributeValue(uint16_t tag, DataValueRef&& value)
{
    if (tag == kTagPropertyName || tag == kTagPropertyValue) {
        // A name or value outside a property element is dropped, and one that is not text leaves
        // the property's field as it was.
        if (openProperties_.empty())
            return;
        const WideString* text = value.TryGet<kDataKindString>();
        if (!text)
            return;
        OpenProperty& property = openProperties_.back();
        (tag == kTagPropertyName ? property.name : property.value) = *text;
        return;
    }
    const int32_t id = converter_.TagToAttribute(tag);
    if (current_)
        current_->SetAttribute(id, std::move(value));
}

void CanonicalFormBuilder::EndElement(uint16_t tag)
{
    if (tag == kTagProperty) {
        if (openProperties_.empty())
            return;
        // Copied before the pop, which destroys the entry on the stack.
        const OpenProperty property = openProperties_.back();
        openProperties_.pop_back();
        if (current_)
            current_->SetParameter(property.name, TextParameter(property.name, property.value));
        return;
    }
    if (!current_)
        return;
    current_->SetClosed(true);
    openElements_.pop_back();
    // The node's values are complete at this point, so its keys can be read. A start without an
    // end therefore leaves its node in the tree but out of the indexes.
    Index(*current_);
    current_ = openElements_.empty() ? nullptr : openElements_.back();
}

void CanonicalFormBuilder::Finish()
{
    for (CFBase* item : GetItemsOfType(static_cast<int32_t>(kTypeBehavior)))
        MergeBehavior(*item);
}

void CanonicalFormBuilder::MergeBehavior(CFBase& item)
{
    // The item's object id is the owner id under which FindOwner filed the users, and that is how
    // the two are joined below. The block is decoded to text, widened and then parsed into the
    // parameter definitions.
    const ByteBlock& block = item.GetAttribute(kAttrEmbeddedData).AsBlock();
    BufferedMemoryReader memory;
    memory.SetBuffer(block.GetBuffer(), static_cast<uint32_t>(block.GetLength()));
    DataInputStream stream(&memory);
    BVSDecoder decoder;
    BehaviorDescription description;
    decoder.Parse(QVBDecoder::WidenText(QVBDecoder::Decode(stream)), description);

    for (CFBase* user : GetUsersOf(item.GetAttribute(kAttrObjectId).AsGuid())) {
        for (const auto& [name, definition] : description.params) {
            // A parameter the file did not give takes the definition whole, with the value that
            // comes with it.
            if (!user->HasParameter(name)) {
                user->SetParameter(name, definition);
                continue;
            }
            // The definition comes from the behavior, the value from the file.
            CBVSParam& parameter = user->GetParameter(name);
            // The text must be read before the assignment overwrites it. A parameter stored as the
            // string "2.5" ends up with the definition's type and has "2.5" set on it again.
            const WideString valueText = parameter.GetStoredValueText();
            parameter = definition;
            parameter.SetValueFromText(valueText);
        }
    }
}

bool CanonicalFormBuilder::FindOwner(CFBase& node, Guid& owner) const
{
    // An object with a source takes the data id of that source and not its own. If A has data id D
    // and B names A as its source, both are filed under D. The source must have closed before the
    // node, and just one step is followed: the source's own source is not looked at.
    CFBase* dataHolder = &node;
    if (node.HasAttribute(kAttrSourceObjectId)) {
        const Guid* sourceId = KeyOf<kDataKindGuid>(node, kAttrSourceObjectId);
        CFBase* source = sourceId ? FindObject(*sourceId) : nullptr;
        if (!source)
            return false;
        dataHolder = source;
    }
    const Guid* dataId = KeyOf<kDataKindGuid>(*dataHolder, kAttrDataId);
    if (!dataId)
        return false;
    owner = *dataId;
    return true;
}

void CanonicalFormBuilder::Index(CFBase& node)
{
    // A node without its key stays out of that index; the loader reports it.
    if (node.GetType() == kLibraryItem) {
        if (const int32_t* typeCode = KeyOf<kDataKindLong>(node, kAttrTypeCode))
            itemsByType_.emplace(*typeCode, &node);
    } else if (node.GetType() == kObject) {
        // Entered before FindOwner runs, so look-ups made for this node already see it among the
        // closed objects.
        if (const Guid* id = KeyOf<kDataKindGuid>(node, kAttrObjectId))
            closedObjects_.emplace_back(*id, &node);
        Guid owner;
        if (FindOwner(node, owner))
            owned_.emplace_back(owner, &node);
    }
}

std::vector<CFBase*> CanonicalFormBuilder::GetItemsOfType(int32_t typeCode) const
{
    std::vector<CFBase*> items;
    // A multimap keeps equal keys in the order of insertion, which gives the closing order the
    // header promises.
    const auto [first, last] = itemsByType_.equal_range(typeCode);
    for (auto entry = first; entry != last; ++entry)
        items.push_back(entry->second);
    return items;
}

void CanonicalFormBuilder::IndexNewUsers() const
{
    usersByOwner_.Reserve(owned_.size());
    // users_ runs parallel to owned_, so its size tells where the last call stopped. With owners
    // D, E, D at places 0, 1 and 2, D's chain starts at 0, users_[0].next is 2 and last is 2,
    // while E's chain holds just place 1.
    for (size_t added = users_.size(); added < owned_.size(); ++added) {
        const auto& [owner, node] = owned_[added];
        users_.push_back({node, kNoUser});
        if (!usersByOwner_.Insert(owner, {added, added})) {
            UserChain& chain = *usersByOwner_.Find(owner);
            users_[chain.last].next = added;
            chain.last = added;
        }
    }
}

std::vector<CFBase*> CanonicalFormBuilder::GetUsersOf(const Guid& owner) const
{
    IndexNewUsers();
    std::vector<CFBase*> users;
    const UserChain* chain = usersByOwner_.Find(owner);
    // An owner without users has no chain, so the loop ends at once and the result is empty.
    for (size_t at = chain ? chain->first : kNoUser; at != kNoUser; at = users_[at].next)
        users.push_back(users_[at].node);
    return users;
}

CFBase* CanonicalFormBuilder::FindObject(const Guid& id) const
{
    // The first object closed with an id stays the answer for it.
    if (lastFound_ && id == lastFoundId_)
        return lastFound_;
    // Takes in just the objects closed since the last look-up that got this far.
    nodesById_.Reserve(closedObjects_.size());
    for (; indexedObjects_ < closedObjects_.size(); ++indexedObjects_)
        nodesById_.Insert(closedObjects_[indexedObjects_].first, closedObjects_[indexedObjects_].second);
    CFBase* const* found = nodesById_.Find(id);
    // A miss is not remembered, because an object with this id may still close later.
    if (!found)
        return nullptr;
    lastFoundId_ = id;
    lastFound_ = *found;
    return lastFound_;
}
