#include "tests/support/TestAssetScriptClasses.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ScriptClassCatalog.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <algorithm>
#include <cstring>

template <typename Self>
BaseScriptObject* TestAssetClass<Self>::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                               const JS::HandleValueArray& args)
{
    // A nonzero tag wraps the object without making a component; the steps below run for tag 0
    // alone.
    if (tag != 0)
        return AssetScriptObjectImpl<Self>::Wrap(context, object);
    // new Class(name): a string, number or boolean first argument names it.
    WideString name;
    // Other argument types leave the name empty, so undefined or an object doesn't become a name
    // such as "undefined".
    if (args.length() > 0 && (args[0].isString() || args[0].isNumber() || args[0].isBoolean()))
        name = ScriptValue::ToString(context, args[0]);
    AssetScriptObject* made = AssetScriptObject::CreateAsset(static_cast<uint32_t>(Self::kClassId), name, context, object);
    if (!made)
        ThrowQVException(u"tests\\support\\TestAssetScriptClasses", __LINE__, kScriptObjectError);
    if (!name.IsEmpty())
        made->SetString(name, 23);
    return made;
}

namespace {

const ScriptClassList& StandIns()
{
    static const ScriptClassList standIns = {
        ScriptClassEntryOf<TestAssetScene>(),
        ScriptClassEntryOf<TestAssetBehavior>(),
        ScriptClassEntryOf<TestAssetGroup>(),
        ScriptClassEntryOf<TestAssetLayer>(),
    };
    return standIns;
}

bool Names(const ScriptClassList& list, const char* scriptName)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const ScriptClassEntry& entry) { return std::strcmp(entry.scriptName, scriptName) == 0; });
}

// `first` with those entries of `second` whose names `first` lacks, in the
// world's order.
ScriptClassList Merged(const ScriptClassList& first, const ScriptClassList& second)
{
    // Names are checked against first alone. With first {Group} and second {Group, Layer}, the
    // result holds first's Group and second's Layer.
    ScriptClassList list = first;
    for (const ScriptClassEntry& entry : second) {
        if (!Names(first, entry.scriptName))
            list.push_back(entry);
    }
    // A stable sort keeps entries of equal rank in the order they were merged, first's ahead of
    // second's.
    std::stable_sort(list.begin(), list.end(), [](const ScriptClassEntry& a, const ScriptClassEntry& b) {
        return ScriptClassCatalog::OrderOf(a.scriptName) < ScriptClassCatalog::OrderOf(b.scriptName);
    });
    return list;
}

}  // namespace

ScriptClassList WithTestClasses(const ScriptClassList& list, std::initializer_list<ScriptClassEntry> tests)
{
    // The given list comes first, so a test class can't replace an entry it already has.
    return Merged(list, ScriptClassList(tests));
}

const ScriptClassList& TestAssetScriptClasses()
{
    static const ScriptClassList classes = Merged(StandIns(), ScriptClassCatalog::BuiltIn());
    return classes;
}

const ScriptClassList& BuiltInClassesWithStandIns()
{
    static const ScriptClassList classes = Merged(ScriptClassCatalog::BuiltIn(), StandIns());
    return classes;
}
