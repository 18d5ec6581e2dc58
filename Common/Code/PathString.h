#pragma once
// The string the path functions return: a NarrowString under its own name.
#include "Common/Code/NarrowString.h"

#include <utility>

class PathString : public NarrowString {
public:
    PathString() = default;
    explicit PathString(NarrowString text) noexcept
        : NarrowString(std::move(text))
    {
    }
    ~PathString() override = default;
};
