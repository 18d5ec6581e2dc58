/*
 * Checks that the opacity stack is back where it started after a walk, and raises one shared error
 * code if it is not.
 */
#include "Core/Component/TraversalStack.h"

#include "Common/Code/QVExceptionClass.h"

namespace {
constexpr const char16_t* kTraversalStackSource = u"core\\component\\TraversalStack";
constexpr HRESULT kUnbalanced = MakeHResult(0x80044465u);
} // namespace

void RaiseEmptyWalkStack() { ThrowQVException(kTraversalStackSource, __LINE__, kUnbalanced); }

CTraversalStack::CTraversalStack() = default;

void CTraversalStack::CheckBalanced() const
{
    const float opacity = opacityStack.Top();
    if (opacity < 0.0f || opacity > 1.0f)
        ThrowQVException(kTraversalStackSource, 96, kUnbalanced);
    // One entry is the seed; a push without its pop leaves two. The fixed 96 and 97 tell the two
    // failures apart.
    if (opacityStack.Size() != 1)
        ThrowQVException(kTraversalStackSource, 97, kUnbalanced);
}
