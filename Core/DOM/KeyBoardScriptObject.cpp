/*
 * Fills the script-side key table and answers reads from it. SetKeyHost walks the rows of
 * KeyNameTable and makes a KeyEntryScriptObject for each name, held in keys_ until OnFinalize lets
 * them go. Reads by name and by number end in the same map lookup, and writes throw. Before
 * SetKeyHost the map is empty, so no name is found.
 */
#include "Core/DOM/KeyBoardScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/KeyEntryScriptObject.h"
#include "Core/DOM/KeyNameTable.h"
#include "Core/DOM/ScriptHostAccess.h"
#include "Core/ScriptEngine/MainScriptContext.h"

#include <string>

namespace {
constexpr const char16_t* kKeyBoardScriptObjectModule = u"Core\\DOM\\KeyBoardScriptObject";
} // namespace

BaseScriptObject* KeyBoardScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                               const JS::HandleValueArray&)
{
    return object ? new KeyBoardScriptObject(context, object) : nullptr;
}

void KeyBoardScriptObject::SetKeyHost(IScriptKeyHost* host)
{
    // Must be set before BuildKeys, which passes host_ on to each key it makes.
    host_ = host;
    BuildKeys();
}

void KeyBoardScriptObject::BuildKeys()
{
    MainScriptContext& context = GetScriptContext();
    const KeyNameRow* rows = KeyNameTable::Rows();
    for (size_t i = 0; i < KeyNameTable::kRowCount; ++i) {
        const WideString name(rows[i].name);
        // Table names are unique, so this skips only when SetKeyHost runs again; keys already made
        // then keep their first host.
        if (keys_.count(name))
            continue;
        auto* key = static_cast<KeyEntryScriptObject*>(KeyEntryScriptObject::NewObject(context, this));
        if (!key)
            continue;
        // The map holds bare pointers that the garbage collector does not see, so the key is
        // rooted here and unrooted in ReleaseKeys.
        key->AddRoot();
        key->Set(name, rows[i].code, host_);
        keys_.emplace(name, key);
        DefineDynamicProperty(name, true);
    }
}

void KeyBoardScriptObject::GetPropertyByName(const WideString& name, JS::MutableHandleValue value)
{
    const auto found = keys_.find(name);
    // On a miss the value stays as the caller passed it.
    if (found != keys_.end() && found->second->GetJSObject())
        value.setObject(*found->second->GetJSObject());
}

void KeyBoardScriptObject::GetPropertyById(int32_t id, JS::MutableHandleValue value)
{
    // key[5] looks up "5" and finds nothing, because that digit's row is named "five".
    const std::string digits = std::to_string(id);
    GetPropertyByName(WideString(std::u16string(digits.begin(), digits.end()).c_str()), value);
}

void KeyBoardScriptObject::SetPropertyById(int32_t, JS::HandleValue)
{
    ThrowQVException(kKeyBoardScriptObjectModule, __LINE__, ScriptHostAccess::kNoHost);
}

void KeyBoardScriptObject::SetPropertyByName(const WideString&, JS::HandleValue)
{
    ThrowQVException(kKeyBoardScriptObjectModule, __LINE__, ScriptHostAccess::kNoHost);
}

void KeyBoardScriptObject::OnFinalize()
{
    ReleaseKeys();
}

void KeyBoardScriptObject::ReleaseKeys() noexcept
{
    for (auto& [name, key] : keys_)
        key->RemoveRoot();
    keys_.clear();
}
