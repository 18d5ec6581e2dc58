#pragma once
// How one behavior parameter crosses the behavior adapter: its type, flag,
// range and four texts. The texts are whole strings, never cut to a buffer.
#include "Common/Code/WideString.h"
#include "Core/Utility/BVSParam.h"

#include <cstdint>

struct BehaviorParamRecord {
    int32_t type = 0;
    bool animatable = false;
    float min = 0.0f;
    float max = 0.0f;
    WideString name;
    WideString formalName;
    WideString help;
    // The value as text, lists with their items ("a,b;1").
    WideString value;

    // The record of a parameter.
    static BehaviorParamRecord Of(const CBVSParam& parameter)
    {
        BehaviorParamRecord record;
        record.type = parameter.GetType();
        record.animatable = parameter.IsAnimatable();
        record.min = parameter.GetMin();
        record.max = parameter.GetMax();
        record.name = parameter.GetName();
        record.formalName = parameter.GetFormalName();
        record.help = parameter.GetHelp();
        record.value = parameter.GetValueText();
        return record;
    }
    // The parameter the record describes, its value read from the text.
    CBVSParam ToParameter() const
    {
        CBVSParam parameter;
        parameter.SetType(type);
        parameter.SetAnimatable(animatable);
        parameter.SetMin(min);
        parameter.SetMax(max);
        parameter.SetName(name);
        parameter.SetFormalName(formalName);
        parameter.SetHelp(help);
        parameter.SetValueFromText(value);
        return parameter;
    }
};
