#pragma once
// The listener of a data object: told of every attribute change before the
// new value is stored. Scalars, texts and GUIDs pass (id, old, new); the
// shared values pass (id, new object, old object).
#include "Common/Code/WideString.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/EulerRotation.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>

class PublishableObserver {
public:
    virtual void GuidChanged(int32_t id, const Guid* oldValue, const Guid* newValue) = 0;
    virtual void RotationChanged(int32_t id, EulerRotation* newValue, EulerRotation* oldValue) = 0;
    virtual void VectorChanged(int32_t id, Vector3* newValue, Vector3* oldValue) = 0;
    virtual void ColorChanged(int32_t id, Color* newValue, Color* oldValue) = 0;
    virtual void StringChanged(int32_t id, const WideString* oldValue, const WideString* newValue) = 0;
    virtual void BoolChanged(int32_t id, const bool* oldValue, const bool* newValue) = 0;
    virtual void LongChanged(int32_t id, const int32_t* oldValue, const int32_t* newValue) = 0;
    virtual void FloatChanged(int32_t id, const float* oldValue, const float* newValue) = 0;

protected:
    ~PublishableObserver() = default;
};
