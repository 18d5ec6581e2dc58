#pragma once
// The properties of the classes whose components are images (Image, Video):
// the image's attributes, its pixel size and repeatU and repeatV, second
// names of scaleU and scaleV. The class supplies the getters and setters
// that need code of their own, built on the helpers here.
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"

#include <cstdint>

class AssetScriptObject;

namespace ImageScriptProperties {

void Register(ScriptPropertyMap& properties, ScriptPropertyDescriptor::IntegerGetter pixelSize,
              ScriptPropertyDescriptor::NumberGetter getRepeat, ScriptPropertyDescriptor::NumberSetter setRepeat);

// The pixel size the property (by id) reads of the bound image as it is
// prepared for drawing, the two dimensions crossed: `width` is the image's
// height and `height` its width; 0 for an image without pixels.
int32_t PixelSize(AssetScriptObject& self, int8_t tinyId);
// The scale attribute a repeat property stands for.
int8_t ScaleOf(int8_t repeatId) noexcept;

}  // namespace ImageScriptProperties
