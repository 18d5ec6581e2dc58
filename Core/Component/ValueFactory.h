#pragma once
// Makes the small value objects interpreters fill: colours, matrices,
// vectors and rotations. Each answers 0 with a new object the caller owns,
// or the failure's code with nothing.
#include "Common/Code/HResult.h"

class Color;
class EulerRotation;
class Matrix4x4;
class Vector2;
class Vector3;

class CValueFactory {
public:
    static CValueFactory& Instance();
    virtual ~CValueFactory() = default;

    virtual HRESULT CreateColor(Color** out);
    virtual HRESULT CreateMatrix(Matrix4x4** out);
    virtual HRESULT CreateVector2(Vector2** out);
    virtual HRESULT CreateVector3(Vector3** out);
    virtual HRESULT CreateEulerRotation(EulerRotation** out);

protected:
    CValueFactory() = default;
};
