/*
 * One attribute list feeds the whole class: it is expanded here for the members and again for the
 * fields, and elsewhere for assignment and for registration in the attribute table. A row added to
 * the list therefore reaches all four places at once.
 */
#pragma once
// The data object of a camera: look-at, field of view, fog and clipping.
#include "Core/VirtualAssets/NodePublishable.h"

#define TUVIK_CAMERA_ATTRIBUTES(X)                                  \
    X(61, LookAtPoint, SharedVector, (0.0f, 0.0f, 0.0f), Plain)     \
    X(62, LookAtLock, bool, (false), Plain)                         \
    X(63, FOV, float, (60.0f), Plain)                               \
    X(64, FogNear, float, (0.0f), Plain)                            \
    X(65, FogFar, float, (5000.0f), Plain)                          \
    X(66, FogColor, SharedColor, (0.0f, 0.0f, 0.0f, 1.0f), Plain)   \
    X(67, FogEnable, bool, (false), Plain)                          \
    X(68, FogMode, int32_t, (1), Plain)                             \
    X(69, ClipNear, float, (10.0f), Plain)                          \
    X(70, ClipFar, float, (5000.0f), Plain)                         \
    X(71, Orthographic, bool, (false), Plain)

class CameraPublishable : public NodePublishable {
public:
    CameraPublishable();

    TUVIK_CAMERA_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    // Returns a new object made with plain new, which the caller has to delete.
    Publishable* Clone() const override;
    // Returns this object whatever number is passed; the argument is not read.
    CameraPublishable* AsCameraPublishable(int32_t) { return this; }

private:
    TUVIK_CAMERA_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
