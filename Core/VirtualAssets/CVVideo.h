#pragma once
// The virtual asset of a video: it hands the component the base URL, has it
// load when the asset becomes active, and reports the load to the root as
// "onBuffered" or "onMediaError".
#include "Core/VirtualAssets/GuardedLink.h"
#include "Core/VirtualAssets/VAssetOf.h"
#include "Core/VirtualAssets/VideoAttributeTable.h"

#include <memory>
#include <mutex>

class IAssetComponent;

class CVVideo : public VAssetOf<CVVideo, VAsset, VideoAttributeTable> {
public:
    using VAssetOf::VAssetOf;
    // A copy listens for no load of its own yet.
    CVVideo(const CVVideo& other) : VAssetOf(other) {}
    // Takes back a load listener still registered with the component.
    ~CVVideo() override;

    void BindComponent() override;
    // A load listener of the component let go is taken back first.
    void SetComponent(const RefHolder<IAssetComponent>& handle, bool announce) override;
    void LoadMedia() override;
    bool IsMediaLoaded() override;

    // The component's "Load" handler. It runs on the video's command worker,
    // through a link this asset cuts before it goes or lets the component
    // go: the event is posted to the mediator, which hands it to the root on
    // the control thread.
    virtual void OnLoad(IAssetComponent* component);

private:
    using LoadLink = GuardedLink<CVVideo>;
    // Cuts the link (waiting for a call under way) and takes the listener
    // back from the component.
    void RemoveLoadListener();

    // Guards the two below: the worker reads them while the control thread
    // replaces them. Never held while a link is cut.
    std::mutex loadLock_;
    std::shared_ptr<LoadLink> loadLink_;
    IAssetComponent* loadComponent_ = nullptr;
};
