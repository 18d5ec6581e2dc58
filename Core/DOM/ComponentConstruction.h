#pragma once
// new Class(name, parent) of the component classes whose new components join
// the component tree at once (Image, Layer, Light, Material): the name
// names the component, and a parent's component receives it as a child
// exactly as by the parent's attach.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class AssetScriptObject;

namespace ComponentConstruction {

struct Arguments {
    // From a string, number or boolean first argument; empty otherwise.
    WideString name;
    // The second argument when it is an object of a component class; any
    // other value is ignored.
    AssetScriptObject* parent = nullptr;
};

// A parent that is not bound to a component is script error 0: nothing is
// made for it.
Arguments Read(JSContext* context, const JS::HandleValueArray& args);
// Names the made object (when the name is not empty) and attaches its
// component under the parent's. Raises 0x80043C8C, naming the module, when
// nothing was made.
AssetScriptObject* Finish(AssetScriptObject* made, const Arguments& arguments, const char16_t* module);
// A new component of the type (or an instance of the library item a
// "library://" name names) for the JSObject under construction, named and
// attached as Finish does.
AssetScriptObject* New(uint32_t typeCode, JSContext* context, JS::HandleObject object,
                       const JS::HandleValueArray& args, const char16_t* module);

}  // namespace ComponentConstruction
