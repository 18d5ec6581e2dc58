#pragma once
// The adapter of an animation track: the track file codec reaches the key
// curve through it.
#include "Core/Component/ComponentAdapter.h"

class CAnimationTrack;
class CKeyCurve;

class CAnimationTrackAdapter : public CComponentAdapter {
public:
    explicit CAnimationTrackAdapter(CAnimationTrack* component);
    // Borrowed; null only when the track holds no curve.
    virtual CKeyCurve* GetKeyCurve();

private:
    CAnimationTrack* typed_;
};
