#pragma once
// The owner of presentations that are only built and written: it hears no
// notices and hosts no scripts.
#include "Core/Presentation/PresentationEnvironment.h"

class SilentEnvironment : public PresentationEnvironment {
public:
    void OnNotify(int32_t, int32_t) override {}
    bool NextHostObject(bool*, IScriptableObject**) override { return false; }
    IScriptHost* GetScriptHost() override { return nullptr; }
    IScriptMouseHost* GetScriptMouseHost() override { return nullptr; }
    IScriptWindowHost* GetScriptWindowHost() override { return nullptr; }
    IScriptKeyHost* GetScriptKeyHost() override { return nullptr; }
};
