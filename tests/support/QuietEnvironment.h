#pragma once
// A presentation owner that hears nothing and hosts no scripts.
#include "Core/Player/PresentationEnvironment.h"

class QuietPresentationEnvironment : public PresentationEnvironment {
public:
    void OnNotify(int32_t, int32_t) override {}
    bool NextHostObject(bool*, IScriptableObject**) override { return false; }
    IScriptHost* GetScriptHost() override { return nullptr; }
    IScriptMouseHost* GetScriptMouseHost() override { return nullptr; }
    IScriptWindowHost* GetScriptWindowHost() override { return nullptr; }
    IScriptKeyHost* GetScriptKeyHost() override { return nullptr; }
};
