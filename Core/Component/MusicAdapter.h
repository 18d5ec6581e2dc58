#pragma once
// The adapter of a music: what the MPEG audio interpreter hands it.
#include "Core/Component/ComponentAdapter.h"

class CMusic;

class CMusicAdapter : public CComponentAdapter {
public:
    explicit CMusicAdapter(CMusic* component);
    virtual void MeasureDuration(const char16_t* url);
    virtual void SetRemoteSrcText(const char16_t* url);

    CMusic* GetMusic() const noexcept { return typed_; }

private:
    CMusic* typed_;
};
