#pragma once
// The one place where the component script classes check every assignment
// to a registered property before its setter sees it: a value the property
// cannot take is refused, a convertible one is converted first.
#include "Core/DOM/NodeScriptObject.h"

#include <cstdint>

template <typename Base>
class CheckedPropertyAssignment : public Base {
public:
    void SetPropertyById(int32_t id, JS::HandleValue value) override
    {
        JS::RootedValue checked(this->GetJSContext());
        if (NodeScriptObject::CheckPropertyAssignment(*this, id, value, &checked))
            Base::SetPropertyById(id, checked);
    }

protected:
    using Base::Base;
};
