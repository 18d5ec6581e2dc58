#pragma once
// What the per-type virtual assets ask of their components beyond the
// common interface. A component implements the one of its type; the asset
// finds it with a cast.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <memory>

class CKeyCurve;
class DecodedByteAccount;
class Color;
class IMessaging;
class Matrix4x4;
class PickContext;
class Vector3;

class INodeComponent {
public:
    virtual ~INodeComponent() = default;
    virtual void GetLocalTransform(Matrix4x4*& transform) = 0;
    // Entry 0 (the node's own box) when `which` is false, else entry 1 (the
    // subtree's); a null colour keeps the entry's colour.
    virtual void SetDisplayEntry(bool enabled, bool which, const Color* color) = 0;
    // The point of the node's parent space under a window point, at the
    // node's view depth plus the offset.
    virtual void WindowToLocal(int32_t x, int32_t y, float depthOffset, Vector3* out) = 0;
};

class ISceneComponent {
public:
    virtual ~ISceneComponent() = default;
    virtual bool HitTest(PickContext* context) = 0;
};

class IImageComponent {
public:
    virtual ~IImageComponent() = default;
    virtual int32_t GetImageHeight() = 0;
    virtual int32_t GetImageWidth() = 0;
};

class IBehaviorComponent {
public:
    virtual ~IBehaviorComponent() = default;
    virtual void GetScriptText(WideString& text) = 0;
    virtual bool GetNeedsUpdate() = 0;
    virtual void SetNeedsUpdate(bool needsUpdate) = 0;
};

class IAnimationTrackComponent {
public:
    virtual ~IAnimationTrackComponent() = default;
    // Borrowed; null when the track has none.
    virtual CKeyCurve* GetKeyCurve() = 0;
};

class IMusicComponent {
public:
    virtual ~IMusicComponent() = default;
    virtual void SetBaseUrl(const WideString& url) = 0;
    // What the download charges its bytes to; none leaves it unbudgeted.
    virtual void SetDecodedByteAccount(std::shared_ptr<DecodedByteAccount> account) = 0;
    // Starts the progressive download; failures stay inside the component.
    virtual void StartStream() = 0;
    virtual bool IsStreamReady() = 0;
};

class IVideoComponent {
public:
    virtual ~IVideoComponent() = default;
    virtual void SetBaseUrl(const WideString& url) = 0;
    virtual bool IsLoaded() = 0;
    // Loads on the video's command worker and fires "Load" there when done.
    virtual void StartLoad() = 0;
    virtual IMessaging& GetMessaging() = 0;
};
