#pragma once
// The keys of an animation track as a QVA file holds them, and their
// conversion to and from the track's key curve. A file stores each key's
// time, value, its outgoing control value and the next key's incoming one;
// the ease percentages are worked back from those controls.
#include <cstdint>
#include <vector>

class CKeyCurve;

constexpr uint16_t kTagTrackStart = 4100;
constexpr uint16_t kTagTrackWord = 4101;
constexpr uint16_t kTagKeyList = 4102;
constexpr uint16_t kTagTrackFloat = 4103;
constexpr uint16_t kTagValueKey = 5001;
constexpr uint16_t kTagBezierKey = 5002;

struct KeyRecord {
    uint16_t tag = 5000;
    uint32_t length = 4;
    int32_t time = 0;
    // A value key holds the value; a Bezier key the value, its out-control
    // and the next key's in-control.
    std::vector<float> values;
};

struct KeyList {
    uint16_t tag = kTagKeyList;
    uint32_t length = 4;
    std::vector<KeyRecord> keys;
};

namespace TrackKeys {
// Adds the listed keys to the curve (its own keys stay) and sorts it.
void BuildCurve(const KeyList& list, CKeyCurve& curve);
// One Bezier record per key of the curve, in time order.
KeyList MakeKeyList(CKeyCurve& curve);
} // namespace TrackKeys
