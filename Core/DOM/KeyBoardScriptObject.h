#pragma once
// The global `key`: one read-only property per key name, whose value is
// that key's object. Names are exact and case-sensitive.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>
#include <map>

class IScriptKeyHost;
class KeyEntryScriptObject;

class KeyBoardScriptObject : public BaseScriptObjectImpl<KeyBoardScriptObject> {
public:
    static constexpr const char* kScriptName = "Key";
    static constexpr int32_t kClassId = 0xF;
    static constexpr bool kConstructible = false;

    KeyBoardScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);

    // Stores the host and makes the key objects; once per world.
    void SetKeyHost(IScriptKeyHost* host);
    size_t GetKeyCount() const noexcept { return keys_.size(); }

    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override;
    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override;
    void SetPropertyById(int32_t id, JS::HandleValue value) override;
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override;
    // The key objects are let go while they still stand; at the world's
    // end they go on their own.
    void OnFinalize() override;

private:
    void BuildKeys();
    void ReleaseKeys() noexcept;

    std::map<WideString, KeyEntryScriptObject*> keys_;
    IScriptKeyHost* host_ = nullptr;
};
