#pragma once
// The parse sink that turns a file's elements, attributes and property
// elements into a canonical form, and indexes the nodes it closes: library
// items by type code, objects by id and objects by the owner of their data.
// At the end it merges the parameter definitions of embedded behaviors into
// the objects that use them. Given a load budget, it counts each element
// against it as the element begins.
#include "Core/TransM/CanonicalForm.h"
#include "Core/TransM/IParseSink.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/GuidTable.h"

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class LoadBudget;
class TagConverter;

class CanonicalFormBuilder : public IParseSink {
public:
    // The slot may already hold a form; new elements are then made in it.
    CanonicalFormBuilder(std::unique_ptr<CanonicalForm>& formSlot, const TagConverter& converter,
                         IProgressListener* progress, LoadBudget* budget = nullptr);

    void OnProgress(uint32_t count, uint32_t total) override;
    void StartElement(uint16_t tag, uint32_t childCount) override;
    void EndElement(uint16_t tag) override;
    void Attribute(uint16_t tag, std::unique_ptr<DataValueRef> value) override;
    void AttributeValue(uint16_t tag, DataValueRef&& value) override;
    void Finish() override;

    // The indexes, in closing order among equal keys.
    std::vector<CFBase*> GetItemsOfType(int32_t typeCode) const;
    std::vector<CFBase*> GetUsersOf(const Guid& owner) const;
    // The first closed object with the id, or null.
    CFBase* FindObject(const Guid& id) const;

private:
    struct OpenProperty {
        WideString name;
        WideString value;
    };

    void Index(CFBase& node);
    // Decodes an embedded behavior and gives its parameter definitions to
    // the nodes that use it, keeping the values they were given.
    void MergeBehavior(CFBase& item);
    // The id of the object whose data the node uses, if any.
    bool FindOwner(CFBase& node, Guid& owner) const;

    // Chains the users closed since the last call into the owner index.
    void IndexNewUsers() const;

    // The users of one owner's data, chained through `users_` in closing
    // order: a hashed look-up per object, whatever the count. Built from
    // `owned_` when first asked for, so a file without behaviors never
    // pays for it.
    static constexpr size_t kNoUser = static_cast<size_t>(-1);
    struct UserChain {
        size_t first;
        size_t last;
    };
    struct UserLink {
        CFBase* node;
        size_t next;
    };

    std::unique_ptr<CanonicalForm>& formSlot_;
    std::vector<std::unique_ptr<CFBase>> detached_;
    CFBase* current_ = nullptr;
    std::deque<OpenProperty> openProperties_;
    std::deque<CFBase*> openElements_;
    std::multimap<int32_t, CFBase*> itemsByType_;
    std::vector<std::pair<Guid, CFBase*>> owned_;
    mutable GuidTable<UserChain> usersByOwner_;
    mutable std::vector<UserLink> users_;
    // Closed objects by id, entered into the table when one is first
    // looked up: a file's instances name the same few library items as
    // their sources, so the last answer serves nearly every look-up and the
    // instances themselves never enter the table.
    std::vector<std::pair<Guid, CFBase*>> closedObjects_;
    mutable size_t indexedObjects_ = 0;
    mutable GuidTable<CFBase*> nodesById_;
    mutable Guid lastFoundId_;
    mutable CFBase* lastFound_ = nullptr;
    const TagConverter& converter_;
    IProgressListener* progress_;
    LoadBudget* budget_;
};
