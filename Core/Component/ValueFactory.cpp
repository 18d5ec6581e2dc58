/*
 * Creates value objects through one shared template that turns exceptions into result codes, so a
 * failed construction reaches the caller as a code.
 */
#include "Core/Component/ValueFactory.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector2.h"
#include "Core/Utility/Vector3.h"

namespace {
template <typename Value>
HRESULT MakeValue(Value** out)
{
    // Without a place for the result nothing is made; otherwise *out is cleared first, so a
    // failure leaves null there.
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        *out = new Value();
        return S_OK;
    } catch (const CQVExceptionClass& error) {
        return error.GetCode();
    } catch (...) {
        // Other exceptions, such as std::bad_alloc from new, carry no result code of their own.
        return E_FAIL;
    }
}
} // namespace

CValueFactory& CValueFactory::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static CValueFactory* const factory = new CValueFactory;
    return *factory;
}

HRESULT CValueFactory::CreateColor(Color** out) { return MakeValue(out); }
HRESULT CValueFactory::CreateMatrix(Matrix4x4** out) { return MakeValue(out); }
HRESULT CValueFactory::CreateVector2(Vector2** out) { return MakeValue(out); }
HRESULT CValueFactory::CreateVector3(Vector3** out) { return MakeValue(out); }
HRESULT CValueFactory::CreateEulerRotation(EulerRotation** out) { return MakeValue(out); }
