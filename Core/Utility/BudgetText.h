#pragma once
// The words that tell a person which of a presentation's budgets a load
// passed, with its figure.
#include "Common/Code/WideString.h"

#include <cstdint>

// "the presentation passes its budget of 1,000,000 components" for (1000000,
// "components").
WideString BudgetPassed(uint64_t figure, const char* what);
