#pragma once
// The five primitive model classes by kind (1 plane, 2 sphere, 3 cone,
// 4 cylinder, 5 box) and by the kind code their source record carries.
#include <cstdint>

class CModel;

// A new, uninitialised primitive of the kind; null for any other kind.
CModel* NewPrimitiveModel(int32_t kind);
// The kind of a primitive kind code, 0 when the code names none.
int32_t PrimitiveKindOfCode(int32_t kindCode) noexcept;
