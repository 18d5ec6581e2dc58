/*
 * Creates image script objects and connects their properties to the shared image helpers. Create
 * either wraps an object or builds a library instance from a script's arguments; the accessors
 * then turn a property's tiny id into a pixel size or a scale attribute.
 */
#include "Core/DOM/ImageScriptObject.h"

#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ImageScriptProperties.h"
#include "Core/ScriptEngine/CScriptErrorException.h"

namespace {
constexpr int32_t kEmptyImageError = 6;
}  // namespace

BaseScriptObject* ImageScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    // With a tag other than 0 the arguments are not read at all.
    if (tag != 0)
        return Wrap(context, object);
    ComponentConstruction::Arguments arguments = ComponentConstruction::Read(context, args);
    AssetScriptObject* made = AssetScriptObject::CreateFromLibrary(arguments.name, context, object);
    // Finish works on the made object, so null has to end in error 6 first.
    if (!made)
        throw CScriptErrorException(kEmptyImageError);
    return ComponentConstruction::Finish(made, arguments, kModule);
}

int32_t ImageScriptObject::GetPixelSize(int8_t tinyId)
{
    return ImageScriptProperties::PixelSize(*this, tinyId);
}

float ImageScriptObject::GetRepeat(int8_t tinyId)
{
    // Reading repeatU, tiny id -99, therefore reads attribute 109, scaleU.
    return GetFloat(ImageScriptProperties::ScaleOf(tinyId));
}

void ImageScriptObject::SetRepeat(float value, int8_t tinyId)
{
    SetFloat(value, ImageScriptProperties::ScaleOf(tinyId));
}

void ImageScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using Descriptor = ScriptPropertyDescriptor;
    using I = ImageScriptObject;
    // The inherited entries go in first, so an id assigned again afterwards takes the image's
    // descriptor.
    CheckedAssetScriptObjectImpl::RegisterProperties(properties);
    ImageScriptProperties::Register(properties, static_cast<Descriptor::IntegerGetter>(&I::GetPixelSize),
                                    static_cast<Descriptor::NumberGetter>(&I::GetRepeat),
                                    static_cast<Descriptor::NumberSetter>(&I::SetRepeat));
}

void ImageScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    NodeScriptObject::RegisterChildCollections(collections);
}
