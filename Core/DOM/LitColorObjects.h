#pragma once
// The specular, diffuse and ambient colours of a lit component (a light or a
// material) as scripts see them: one live Color object each, made in that
// order, sharing the data object's colour once bound, so reading a colour
// property always gives the same object and a change through it changes
// the component at once.
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/LiveValueObject.h"
#include "Core/DOM/ScriptPropertyMaking.h"

#include <cstdint>

template <typename Data>
class LitColorObjects {
public:
    // The property ids of the three colours, which are their attribute ids.
    struct Ids {
        int8_t specular;
        int8_t diffuse;
        int8_t ambient;
    };

    LitColorObjects(MainScriptContext& context, const char16_t* module, Ids ids)
        : ids_(ids), specular_(context, module), diffuse_(context, module), ambient_(context, module)
    {
    }

    void Share(Data& data) const
    {
        specular_.Share(data.GetSpecular());
        diffuse_.Share(data.GetDiffuse());
        ambient_.Share(data.GetAmbient());
    }

    // Null for an id that is none of the three.
    JSObject* Get(int8_t tinyId) const
    {
        const LiveValueObject<ColorScriptObject>* held = Find(tinyId);
        return held ? held->GetJSObject() : nullptr;
    }

    // A script assigns a Color object to the colour (LiveValueObject::Assign).
    void Assign(JSContext* context, JSObject* value, Data& data, int8_t tinyId)
    {
        if (tinyId == ids_.specular)
            specular_.Assign(context, value, data, &Data::SetSpecular);
        else if (tinyId == ids_.diffuse)
            diffuse_.Assign(context, value, data, &Data::SetDiffuse);
        else if (tinyId == ids_.ambient)
            ambient_.Assign(context, value, data, &Data::SetAmbient);
    }

    // The three properties, read and written through the class's operations.
    static void Register(ScriptPropertyMap& properties, Ids ids, ScriptPropertyDescriptor::ObjectGetter get,
                         ScriptPropertyDescriptor::ObjectSetter set)
    {
        using namespace ScriptPropertyMaking;
        properties[ids.specular] = Make(u"specular", ScriptValueType::Object, kHidden, get, set);
        properties[ids.diffuse] = Make(u"diffuse", ScriptValueType::Object, kHidden, get, set);
        properties[ids.ambient] = Make(u"ambient", ScriptValueType::Object, kHidden, get, set);
    }

private:
    const LiveValueObject<ColorScriptObject>* Find(int8_t tinyId) const
    {
        if (tinyId == ids_.specular)
            return &specular_;
        if (tinyId == ids_.diffuse)
            return &diffuse_;
        if (tinyId == ids_.ambient)
            return &ambient_;
        return nullptr;
    }

    Ids ids_;
    LiveValueObject<ColorScriptObject> specular_;
    LiveValueObject<ColorScriptObject> diffuse_;
    LiveValueObject<ColorScriptObject> ambient_;
};
