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
    if (tag != 0)
        return AssetScriptObjectImpl<Self>::Wrap(context, object);
    // new Class(name): a string, number or boolean first argument names it.
    WideString name;
    if (args.length() > 0 && (args[0].isString() || args[0].isNumber() || args[0].isBoolean()))
        name = ScriptValue::ToString(context, args[0]);
    AssetScriptObject* made = AssetScriptObject::CreateAsset(static_cast<uint32_t>(Self::kClassId), name, context, object);
    if (!made)
        ThrowQVException(u"tests\\support\\TestAssetScriptClasses", __LINE__, kScriptObjectError);
    if (!name.IsEmpty())
        made->SetString(name, 23);
    return made;
}

ScriptClassList WithTestClasses(ScriptClassList list, std::initializer_list<ScriptClassEntry> tests)
{
    for (const ScriptClassEntry& test : tests) {
        if (std::none_of(list.begin(), list.end(), [&test](const ScriptClassEntry& own) {
                return std::strcmp(own.scriptName, test.scriptName) == 0;
            }))
            list.push_back(test);
    }
    std::stable_sort(list.begin(), list.end(), [](const ScriptClassEntry& a, const ScriptClassEntry& b) {
        return ScriptClassCatalog::OrderOf(a.scriptName) < ScriptClassCatalog::OrderOf(b.scriptName);
    });
    return list;
}

const ScriptClassList& TestAssetScriptClasses()
{
    static const ScriptClassList classes =
        WithTestClasses(ScriptClassCatalog::BuiltIn(),
                        {ScriptClassEntryOf<TestAssetScene>(), ScriptClassEntryOf<TestAssetBehavior>(),
                         ScriptClassEntryOf<TestAssetGroup>(), ScriptClassEntryOf<TestAssetLayer>()});
    return classes;
}
