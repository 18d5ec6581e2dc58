/*
 * Builds and frees a tree of elements in which each node owns its children and keeps its
 * attributes in a MementoDiffState. SetPendingChildCount sets how many children are still
 * expected, and AddChild counts that down as it takes nodes over. A copy carries the type, pending
 * count and attributes, but starts childless and not closed.
 */
#include "Core/TransM/CFBase.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/Prefetch.h"

namespace {
constexpr char16_t kCFBaseSource[] = u"Core\\TransM\\CFBase";
}

CFBase::CFBase(int32_t type) : type_(type) {}

CFBase::CFBase(const CFBase& other)
    : type_(other.type_), attributes_(other.attributes_), pendingChildren_(other.pendingChildren_)
{
}

CFBase& CFBase::operator=(const CFBase& other)
{
    // Without this test, assigning a node to itself would clear its closed flag.
    if (this != &other) {
        type_ = other.type_;
        pendingChildren_ = other.pendingChildren_;
        attributes_ = other.attributes_;
        closed_ = false;
    }
    return *this;
}

CFBase::~CFBase()
{
    // Level by level, each node freed with no children: no recursion, so a
    // deep tree cannot exhaust the stack. A large form lies all over the
    // heap, so the walk asks for the nodes a few places ahead, then for
    // their values, and their misses overlap.
    constexpr size_t kNodeAhead = 8;
    // Node 8 is asked for at step 0, its values at step 4, and it is freed at step 8.
    constexpr size_t kValuesAhead = 4;
    std::vector<std::unique_ptr<CFBase>> pending = std::move(children_);
    for (size_t at = 0; at < pending.size(); ++at) {
        if (at + kNodeAhead < pending.size())
            PrefetchLines<2>(pending[at + kNodeAhead].get());
        if (at + kValuesAhead < pending.size())
            pending[at + kValuesAhead]->attributes_.PrefetchValues();
        std::unique_ptr<CFBase> node = std::move(pending[at]);
        for (auto& child : node->children_)
            pending.push_back(std::move(child));
        // The moved-out entries are null, and the node's own destructor would dereference them;
        // cleared, it has nothing to walk.
        node->children_.clear();
    }
}

void CFBase::AddChild(CFBase* node)
{
    if (!node)
        ThrowQVException(kCFBaseSource, 117, kErrorFormNodeArgument);
    // Owned before the vector grows, so a failed allocation frees the node instead of leaking it.
    std::unique_ptr<CFBase> owned(node);
    children_.push_back(std::move(owned));
    // Stops at zero: with 2 pending, a third child is still added and the count stays 0.
    if (pendingChildren_ > 0)
        --pendingChildren_;
}

void CFBase::GetChildCount(int32_t* count) const
{
    if (!count)
        ThrowQVException(kCFBaseSource, 157, kErrorFormNodeArgument);
    *count = static_cast<int32_t>(children_.size());
}

CFBase* CFBase::GetChild(int32_t index) const noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= children_.size())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

void CFBase::SetAttribute(int32_t id, const DataValueRef& value)
{
    // An empty value does not erase: one already stored under the id stays.
    if (!value.IsEmpty())
        attributes_.SetValue(id, value);
}

void CFBase::SetAttribute(int32_t id, DataValueRef&& value)
{
    if (!value.IsEmpty())
        attributes_.SetValue(id, std::move(value));
}

void CFBase::GetAttributeCount(int32_t* count) const
{
    if (!count)
        ThrowQVException(kCFBaseSource, 237, kErrorFormNodeArgument);
    attributes_.GetValueCount(*count);
}

void CFBase::GetClosed(bool* flag) const
{
    if (!flag)
        ThrowQVException(kCFBaseSource, 338, kErrorFormNodeArgument);
    *flag = closed_;
}

void CFBase::GetPendingChildCount(int32_t* count) const
{
    if (!count)
        ThrowQVException(kCFBaseSource, 360, kErrorFormNodeArgument);
    *count = pendingChildren_;
}
