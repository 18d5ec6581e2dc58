#pragma once
// What the control tells the scripts of their host: the browser control
// ("ActiveX", version 2.0), an object without properties or methods that
// the player publishes as the container of its "player" object.
#include "Core/DOM/MemberlessScriptableObject.h"

class HostEnvironment final : public MemberlessScriptableObject {
public:
    void GetName(int32_t capacity, char16_t* buffer) override;
    float GetVersion() override { return 2.0f; }
};
