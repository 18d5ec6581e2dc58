/*
 * Builds the list of script classes once and hands out the same list from then on. The order comes
 * from a table of script names, not from the sequence in which the entries are written: OrderOf
 * turns a name into its position and the list is sorted by that number. A new class therefore
 * needs both an entry in the list and a name in the table, or it lands at the end.
 */
#include "Core/DOM/ScriptClassCatalog.h"

#include "Core/DOM/AnimationTrackScriptObject.h"
#include "Core/DOM/AssetClassScriptObject.h"
#include "Core/DOM/AssetCollectionScriptObject.h"
#include "Core/DOM/BehaviorScriptObject.h"
#include "Core/DOM/CameraScriptObject.h"
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/ContextScriptObject.h"
#include "Core/DOM/DynamicScriptObject.h"
#include "Core/DOM/EventScriptObject.h"
#include "Core/DOM/GroupScriptObject.h"
#include "Core/DOM/ImageScriptObject.h"
#include "Core/DOM/KeyBoardScriptObject.h"
#include "Core/DOM/KeyEntryScriptObject.h"
#include "Core/DOM/KeyEventScriptObject.h"
#include "Core/DOM/LayerScriptObject.h"
#include "Core/DOM/LightScriptObject.h"
#include "Core/DOM/MaterialScriptObject.h"
#include "Core/DOM/MatrixScriptObject.h"
#include "Core/DOM/ModelScriptObject.h"
#include "Core/DOM/MouseEventScriptObject.h"
#include "Core/DOM/MouseScriptObject.h"
#include "Core/DOM/MusicScriptObject.h"
#include "Core/DOM/PresentationScriptObject.h"
#include "Core/DOM/ReadOnlyVectorScriptObject.h"
#include "Core/DOM/RotationScriptObject.h"
#include "Core/DOM/SceneScriptObject.h"
#include "Core/DOM/SoundScriptObject.h"
#include "Core/DOM/VectorScriptObject.h"
#include "Core/DOM/VideoScriptObject.h"
#include "Core/DOM/WindowScriptObject.h"

#include <algorithm>
#include <cstring>

namespace ScriptClassCatalog {

// Position in this table is the sort key, so moving a name changes when its class is initialised.
// A name without an entry in the list below has no effect. Spelling has to match the class's
// kScriptName exactly, including case: "scene" is found, "Scene" is not.
const char* const kOrder[] = {
    "Window", "Mouse", "Color", "Vector", "ReadOnlyVector", "Matrix", "Rotation", "presentation",
    "context", "Event", "MouseEvent", "KeyEvent", "collection", "yyz", "Key", "scene",
    "Behavior", "AnimationTrack", "Group", "Image", "Material", "Model", "Music", "Sound",
    "Video", "Camera", "Light", "Layer", "2112", "Asset",
};
// Derived from the array, so it follows when names are added or removed.
const size_t kOrderCount = sizeof(kOrder) / sizeof(kOrder[0]);

size_t OrderOf(const char* scriptName)
{
    for (size_t i = 0; i < kOrderCount; ++i) {
        if (std::strcmp(kOrder[i], scriptName) == 0)
            return i;
    }
    // One past the last valid position, so an unknown name sorts behind all the known ones instead
    // of failing.
    return kOrderCount;
}

// The first call builds and sorts the list; the language makes that initialisation run once even
// when several threads arrive together. Callers get a const reference to the shared list, which
// stays valid for the rest of the process.
const ScriptClassList& BuiltIn()
{
    // Each script class adds its entry here as it arrives.
    // Never destroyed: a world torn down on a thread let go at exit may
    // still look its classes up.
    static const ScriptClassList& classes = *new ScriptClassList([] {
        // The sequence written here matters only between entries whose names have the same
        // position.
        ScriptClassList list = {
            ScriptClassEntryOf<EventScriptObject>(),
            ScriptClassEntryOf<MouseEventScriptObject>(),
            ScriptClassEntryOf<KeyEventScriptObject>(),
            ScriptClassEntryOf<WindowScriptObject>(),
            ScriptClassEntryOf<MouseScriptObject>(),
            ScriptClassEntryOf<KeyEntryScriptObject>(),
            ScriptClassEntryOf<KeyBoardScriptObject>(),
            ScriptClassEntryOf<ContextScriptObject>(),
            ScriptClassEntryOf<AssetCollectionScriptObject>(),
            ScriptClassEntryOf<AssetClassScriptObject>(),
            ScriptClassEntryOf<ColorScriptObject>(),
            ScriptClassEntryOf<VectorScriptObject>(),
            ScriptClassEntryOf<ReadOnlyVectorScriptObject>(),
            ScriptClassEntryOf<MatrixScriptObject>(),
            ScriptClassEntryOf<RotationScriptObject>(),
            ScriptClassEntryOf<GroupScriptObject>(),
            ScriptClassEntryOf<CameraScriptObject>(),
            ScriptClassEntryOf<PresentationScriptObject>(),
            ScriptClassEntryOf<SceneScriptObject>(),
            ScriptClassEntryOf<BehaviorScriptObject>(),
            ScriptClassEntryOf<AnimationTrackScriptObject>(),
            ScriptClassEntryOf<ModelScriptObject>(),
            ScriptClassEntryOf<DynamicScriptObject>(),
            ScriptClassEntryOf<ImageScriptObject>(),
            ScriptClassEntryOf<MaterialScriptObject>(),
            ScriptClassEntryOf<LightScriptObject>(),
            ScriptClassEntryOf<LayerScriptObject>(),
            ScriptClassEntryOf<MusicScriptObject>(),
            ScriptClassEntryOf<SoundScriptObject>(),
            ScriptClassEntryOf<VideoScriptObject>(),
        };
        // ReadOnlyVector has position 4 and Rotation 6, so the former comes first wherever the two
        // are written. Names outside the table all compare equal at kOrderCount; the stable sort
        // keeps those in their written sequence, where a plain sort could shuffle them.
        std::stable_sort(list.begin(), list.end(), [](const ScriptClassEntry& a, const ScriptClassEntry& b) {
            return OrderOf(a.scriptName) < OrderOf(b.scriptName);
        });
        return list;
    }());
    return classes;
}

}  // namespace ScriptClassCatalog
