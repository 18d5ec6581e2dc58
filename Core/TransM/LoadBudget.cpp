/*
 * Counts objects and links separately as they begin and raises once either passes its budget;
 * other element types cost nothing.
 */
#include "Core/TransM/LoadBudget.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/TransM/PresentationFileFormat.h"
#include "Core/Utility/BudgetText.h"

namespace {
constexpr const char16_t* kLoadBudgetSource = u"Core\\TransM\\LoadBudget";

void Count(uint32_t& count, uint32_t budget, const char* what, int32_t line)
{
    // Counts first and compares afterwards: a budget of 3 lets the third one through and raises on
    // the fourth, and a budget of 0 refuses the first.
    if (++count <= budget)
        return;
    const WideString why = BudgetPassed(budget, what);
    QVLogMessage(1, kLoadBudgetSource, line, QVLOG_TRANSM, u"\"TRANSM: %s.\"", why);
    RaiseQVException(kLoadBudgetSource, line, E_OUTOFMEMORY, 1, why);
}
} // namespace

void LoadBudget::CountElement(int32_t elementType)
{
    if (elementType == kObject)
        Count(components_, budget_.components, "components", __LINE__);
    else if (elementType == kObjectLink)
        Count(links_, budget_.links, "links", __LINE__);
}
