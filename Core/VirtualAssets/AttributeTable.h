#pragma once
// Attribute tables: for one data-object class, the attribute of an id, a
// name or a position, as an accessor bound to the data object asked about.
// Each level (asset, node, a type) keeps its accessors in process-wide maps
// that its first table fills once for the life of the process; a table
// object itself holds nothing, so all virtual assets of a type share one.
// The accessors are shared, and each thread binds them for itself.
#include "Common/Code/AutoPtr.h"
#include "Core/Utility/AttributeBase.h"

#include <map>
#include <string>

class Publishable;

class AttributeTable {
public:
    virtual ~AttributeTable() = default;
    virtual AttributeAccessor* FindById(Publishable* object, int32_t id) = 0;
    // The name in key form: letters A to Z lowered.
    virtual AttributeAccessor* FindByName(Publishable* object, const char* key) = 0;
    virtual int32_t GetCount() const = 0;
    // Asset attributes first, then each level's in ascending id order; null
    // (and outId untouched) outside 0 to count - 1.
    virtual AttributeAccessor* GetByIndex(Publishable* object, int32_t index, int32_t& outId) = 0;

    // Typed access by id: false when the id is missing or of another type.
    template <typename T>
    bool GetTyped(int32_t id, Publishable* object, T& out)
    {
        AttributeAccessor* accessor = FindById(object, id);
        TypedAttributeAccessor<T>* typed = accessor ? accessor->GetTyped<T>() : nullptr;
        if (!typed)
            return false;
        out = typed->Get();
        return true;
    }
    template <typename T>
    bool SetTyped(int32_t id, Publishable* object, const T& value)
    {
        AttributeAccessor* accessor = FindById(object, id);
        TypedAttributeAccessor<T>* typed = accessor ? accessor->GetTyped<T>() : nullptr;
        if (!typed)
            return false;
        typed->Set(value);
        return true;
    }
    bool GetBool(int32_t id, Publishable* o, bool& out) { return GetTyped(id, o, out); }
    bool GetString(int32_t id, Publishable* o, WideString& out) { return GetTyped(id, o, out); }
    bool GetFloat(int32_t id, Publishable* o, float& out) { return GetTyped(id, o, out); }
    bool GetLong(int32_t id, Publishable* o, int32_t& out) { return GetTyped(id, o, out); }
    bool GetColor(int32_t id, Publishable* o, SharedColor& out) { return GetTyped(id, o, out); }
    bool GetVector(int32_t id, Publishable* o, SharedVector& out) { return GetTyped(id, o, out); }
    bool GetRotation(int32_t id, Publishable* o, SharedRotation& out) { return GetTyped(id, o, out); }
    bool SetBool(int32_t id, Publishable* o, bool value) { return SetTyped(id, o, value); }
    bool SetString(int32_t id, Publishable* o, const WideString& value) { return SetTyped(id, o, value); }
    bool SetFloat(int32_t id, Publishable* o, float value) { return SetTyped(id, o, value); }
    bool SetLong(int32_t id, Publishable* o, int32_t value) { return SetTyped(id, o, value); }
    bool SetColor(int32_t id, Publishable* o, const SharedColor& value) { return SetTyped(id, o, value); }
    bool SetVector(int32_t id, Publishable* o, const SharedVector& value) { return SetTyped(id, o, value); }
    bool SetRotation(int32_t id, Publishable* o, const SharedRotation& value) { return SetTyped(id, o, value); }

    // The end of every level chain.
    static AttributeAccessor* LookupById(Publishable*, int32_t) { return nullptr; }
    static AttributeAccessor* LookupByName(Publishable*, const char*) { return nullptr; }
    static int32_t LevelCount() { return 0; }
    static AttributeAccessor* LookupByIndex(Publishable*, int32_t, int32_t&) { return nullptr; }
};

// The accessors of one level; filled once, then only read.
struct AttributeLevelState {
    std::map<int32_t, AutoPtr<AttributeAccessor>> ids;
    std::map<std::string, AttributeAccessor*> names;
};

// Registers the accessors of one level's attributes.
class AttributeRegistrar {
public:
    explicit AttributeRegistrar(AttributeLevelState& state) : state_(state) {}

    template <typename Owner, typename T>
    void Add(int32_t id, const char* name, void (Owner::*setter)(T), T& (Owner::*getter)())
    {
        auto* accessor = new MemberAttributeAccessor<Owner, T>(setter, getter);
        accessor->ShareAcrossThreads();
        state_.ids[id].Assign(accessor);
        state_.names[KeyOf(name)] = accessor;
    }
    static std::string KeyOf(const char* name);

private:
    AttributeLevelState& state_;
};

// One level of tables on top of Base: Self provides RegisterAttributes.
template <typename Self, typename Base>
class AttributeTableLevel : public Base {
public:
    AttributeTableLevel() { State(); }
    AttributeTableLevel(const AttributeTableLevel&) = delete;
    AttributeTableLevel& operator=(const AttributeTableLevel&) = delete;

    AttributeAccessor* FindById(Publishable* object, int32_t id) override { return LookupById(object, id); }
    AttributeAccessor* FindByName(Publishable* object, const char* key) override { return LookupByName(object, key); }
    int32_t GetCount() const override { return LevelCount(); }
    AttributeAccessor* GetByIndex(Publishable* object, int32_t index, int32_t& outId) override
    {
        return LookupByIndex(object, index, outId);
    }

    // Made by the first table on any thread; never destroyed, so a thread
    // still running at exit finds it whole.
    static const AttributeLevelState& State()
    {
        static const AttributeLevelState& state = *MakeState();
        return state;
    }
    static AttributeAccessor* LookupById(Publishable* object, int32_t id)
    {
        const auto found = State().ids.find(id);
        if (found == State().ids.end())
            return Base::LookupById(object, id);
        found->second->Bind(object);
        return found->second.Get();
    }
    static AttributeAccessor* LookupByName(Publishable* object, const char* key)
    {
        const auto found = key ? State().names.find(key) : State().names.end();
        if (found == State().names.end())
            return Base::LookupByName(object, key);
        found->second->Bind(object);
        return found->second;
    }
    static int32_t LevelCount() { return static_cast<int32_t>(State().ids.size()) + Base::LevelCount(); }
    static AttributeAccessor* LookupByIndex(Publishable* object, int32_t index, int32_t& outId)
    {
        if (AttributeAccessor* inBase = Base::LookupByIndex(object, index, outId))
            return inBase;
        const int64_t position = int64_t{index} - Base::LevelCount();
        if (position < 0 || position >= static_cast<int64_t>(State().ids.size()))
            return nullptr;
        auto entry = State().ids.begin();
        std::advance(entry, position);
        entry->second->Bind(object);
        outId = entry->first;
        return entry->second.Get();
    }

private:
    static AttributeLevelState* MakeState()
    {
        auto* state = new AttributeLevelState;
        AttributeRegistrar registrar(*state);
        Self::RegisterAttributes(registrar);
        return state;
    }
};

// Moves a value by id through a typed-value holder: false when the table
// has no such attribute.
bool GetAttributeValue(AttributeTable& table, Publishable* object, int32_t id, DataValueRef& holder);
bool SetAttributeValue(AttributeTable& table, Publishable* object, int32_t id, const DataValueRef& holder);
