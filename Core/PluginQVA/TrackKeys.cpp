/*
 * Converts between the flat key records of a file and a linked key curve. A Bezier record
 * describes the segment from its key to the next one, so both directions work on neighbouring
 * pairs: reading shares the two controls out between the keys, writing collects them again.
 */
#include "Core/PluginQVA/TrackKeys.h"

#include "Core/Component/KeyCurve.h"

namespace {
// Four bytes of time and three four-byte floats, 16 in all.
constexpr uint32_t kBezierPayload = 4 + 4 * 3;

CAnimationKey* NewKey(const KeyRecord& record)
{
    auto* key = new CAnimationKey;
    key->SetTime(record.time);
    key->SetValue(record.values.empty() ? 0.0f : record.values[0]);
    return key;
}
} // namespace

void TrackKeys::BuildCurve(const KeyList& list, CKeyCurve& curve)
{
    if (!list.keys.empty()) {
        CAnimationKey* previous = NewKey(list.keys.front());
        curve.InsertKey(previous);
        for (size_t i = 0; i + 1 < list.keys.size(); ++i) {
            const KeyRecord& record = list.keys[i];
            const KeyRecord& successor = list.keys[i + 1];
            if (record.tag != kTagBezierKey || record.values.size() < 3)
                continue;
            CAnimationKey* key = NewKey(successor);
            curve.InsertKey(key);
            const float successorValue = successor.values.empty() ? 0.0f : successor.values[0];
            int32_t easeOut = 0;
            int32_t easeIn = 0;
            // The two controls and the values at both ends of the segment give the eases: one for
            // leaving the earlier key, one for arriving at the later.
            CAnimationKey::EaseFromControls(record.values[0], record.values[1], record.values[2], successorValue,
                                            easeOut, easeIn);
            previous->SetEaseOut(easeOut);
            previous->ComputeOutControl();
            key->SetEaseIn(easeIn);
            key->ComputeInControl();
            previous = key;
        }
    }
    curve.Sort();
}

KeyList TrackKeys::MakeKeyList(CKeyCurve& curve)
{
    KeyList list;
    for (CKeyCurveIterator at = curve.Begin(), end = curve.End(); at != end; ++at) {
        const CAnimationKey& key = *at;
        const CAnimationKey* next = key.GetNext();
        KeyRecord record;
        record.tag = kTagBezierKey;
        record.length = kBezierPayload;
        record.time = key.GetTime();
        // The last key has no successor, so its own value fills the in-control slot.
        record.values = {key.GetValue(), key.GetOutControl(), next ? next->GetInControl() : key.GetValue()};
        // Six more bytes stand for the record's two-byte tag and four-byte length. Starting from
        // 4, three keys give 4 + 3 * 22 = 70.
        list.length += 6 + kBezierPayload;
        list.keys.push_back(std::move(record));
    }
    return list;
}
