#pragma once
// What one load has made against the presentation's budget, counted as the
// file's reader meets each component and link: a file beyond the budget is
// refused there, before the rest of it is read and built.
#include "Core/Utility/PresentationLimits.h"

#include <cstdint>

class LoadBudget {
public:
    explicit LoadBudget(const PresentationBudget& budget) : budget_(budget) {}

    // An element of the file begins: an object (a template or an instance)
    // is one component, an object link one link. One past the budget raises
    // E_OUTOFMEMORY, its message naming the budget and its figure.
    void CountElement(int32_t elementType);

private:
    PresentationBudget budget_;
    uint32_t components_ = 0;
    uint32_t links_ = 0;
};
