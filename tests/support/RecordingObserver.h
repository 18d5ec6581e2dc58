#pragma once
// A data-object observer that records every notification: which operation,
// which attribute id, and what the field held while it was told.
#include "Core/VirtualAssets/PublishableObserver.h"

#include <string>
#include <vector>

class RecordingObserver : public PublishableObserver {
public:
    struct Call {
        std::string operation;
        int32_t id;
    };
    std::vector<Call> calls;
    // Float and long fields as they read during the last such call.
    float lastOldFloat = 0;
    int32_t lastOldLong = 0;

    void GuidChanged(int32_t id, const Guid*, const Guid*) override { calls.push_back({"Guid", id}); }
    void RotationChanged(int32_t id, EulerRotation*, EulerRotation*) override { calls.push_back({"Rotation", id}); }
    void VectorChanged(int32_t id, Vector3*, Vector3*) override { calls.push_back({"Vector", id}); }
    void ColorChanged(int32_t id, Color*, Color*) override { calls.push_back({"Color", id}); }
    void StringChanged(int32_t id, const WideString*, const WideString*) override { calls.push_back({"String", id}); }
    void BoolChanged(int32_t id, const bool*, const bool*) override { calls.push_back({"Bool", id}); }
    void LongChanged(int32_t id, const int32_t* oldValue, const int32_t*) override
    {
        lastOldLong = *oldValue;
        calls.push_back({"Long", id});
    }
    void FloatChanged(int32_t id, const float* oldValue, const float*) override
    {
        lastOldFloat = *oldValue;
        calls.push_back({"Float", id});
    }
};
