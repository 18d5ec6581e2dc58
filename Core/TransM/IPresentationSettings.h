#pragma once
// The presentation as the file reader and the exporter see it: the settings
// a file carries (name, authored size, border colour, scale mode), what a
// load into it may make, and the run-time instances an export walks.
#include "Common/Code/WideString.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/Utility/Rect.h"

#include <cstdint>

class VAssetMediator;

class IPresentationSettings {
public:
    virtual ~IPresentationSettings() = default;

    virtual void SetName(const WideString& name) = 0;
    virtual WideString GetName() const = 0;
    // {0, 0, width, height}
    virtual void SetPresentationSize(const Rect& size) = 0;
    virtual Rect GetPresentationSize() const = 0;
    virtual void SetBorderColor(uint32_t color) = 0;
    virtual uint32_t GetBorderColor() const = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual int32_t GetScaleMode() const = 0;
    // What a load into the presentation may make.
    virtual const PresentationBudget& GetBudget() const = 0;
    virtual VAssetMediator* GetAssetMediator() = 0;
};
