#pragma once
// The virtual asset of a video: it hands the component the base URL, has it
// load when the asset becomes active, and reports the load to the root as
// "onBuffered" or "onMediaError".
#include "Core/VirtualAssets/VAssetOf.h"
#include "Core/VirtualAssets/VideoAttributeTable.h"

class IAssetComponent;

class CVVideo : public VAssetOf<CVVideo, VAsset, VideoAttributeTable> {
public:
    using VAssetOf::VAssetOf;
    CVVideo(const CVVideo& other) = default;
    // Takes back a load listener still registered with the component.
    ~CVVideo() override;

    void BindComponent() override;
    void LoadMedia() override;
    bool IsMediaLoaded() override;

    // The component's "Load" handler. It runs on the video's command worker:
    // the event is posted to the mediator, which hands it to the root on the
    // control thread.
    virtual void OnLoad(IAssetComponent* component);

private:
    void RemoveLoadListener(IAssetComponent* component);
};
