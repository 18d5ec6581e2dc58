#pragma once
// One mouse message as the control hands it to the player; x and y are the
// window client coordinates the message carried.
#include "Core/Event/InputRecord.h"

#include <cstdint>

class MouseInputRecord : public InputRecord {
public:
    MouseInputRecord(int32_t kind, int32_t x, int32_t y) : kind_(kind), x_(x), y_(y) {}

    int32_t GetCategory() const override { return kMouseCategory; }
    int32_t GetKind() const override { return kind_; }
    int32_t GetX() const { return x_; }
    int32_t GetY() const { return y_; }

private:
    int32_t kind_;
    int32_t x_;
    int32_t y_;
};
