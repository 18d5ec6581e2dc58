#pragma once
// The data object of a component: the authored values of the attributes
// every asset has, its type code and the named behavior parameters. Every
// setter compares, tells the observer (when one is attached), then stores.
#include "Core/Utility/BVSParam.h"
#include "Core/VirtualAssets/AttributeList.h"

#include <map>
#include <memory>

// Widest first: the fields follow this order, and every component's data
// object then packs without holes.
#define TUVIK_ASSET_ATTRIBUTES(X)                            \
    X(23, Name, WideString, (), Plain)                        \
    X(25, ContextGuid, Guid, (), Plain)                       \
    X(27, JumpTime, float, (-1.0f), Plain)                    \
    X(28, JumpTo, float, (-1.0f), Plain)                      \
    X(29, ContextType, int32_t, (0), Plain)                   \
    X(30, Priority, int32_t, (-1), Plain)                     \
    X(22, Active, bool, (true), Plain)                        \
    X(24, TimeIndependent, bool, (false), Plain)              \
    X(26, PingPong, bool, (false), Plain)

class IPublishable {
public:
    virtual ~IPublishable() = default;
};

class Publishable : public IPublishable {
public:
    using ParameterMap = std::map<WideString, CBVSParam>;

    explicit Publishable(uint32_t typeCode) : typeCode_(typeCode) {}
    Publishable(const Publishable&) = delete;
    Publishable& operator=(const Publishable&) = delete;

    uint32_t GetTypeCode() const noexcept { return typeCode_; }
    PublishableObserver* GetObserver() const noexcept { return observer_; }
    // Not owned; null detaches.
    void SetObserver(PublishableObserver* observer) noexcept { observer_ = observer; }

    TUVIK_ASSET_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    // Copies the values and parameters; the type code and observer stay and
    // nobody is told.
    virtual void Assign(const Publishable& other);
    virtual Publishable* Clone() const;
    // Hints for the values this object holds apart from itself (its name,
    // a node's shared values), before it is deleted.
    virtual void PrefetchHeldValues() const noexcept;
    virtual void AddParameter(const WideString& name, const CBVSParam& parameter);
    virtual void RemoveParameter(const WideString& name);
    virtual void ClearParameters();
    const ParameterMap& GetParameters() const noexcept { return parameters_ ? *parameters_ : EmptyParameters(); }
    // The parameter of that name for changes in place (animation writes its
    // value without telling the observer); null when there is none.
    CBVSParam* FindParameter(const WideString& name)
    {
        if (!parameters_)
            return nullptr;
        const auto found = parameters_->find(name);
        return found == parameters_->end() ? nullptr : &found->second;
    }

private:
    static const ParameterMap& EmptyParameters() noexcept;

    PublishableObserver* observer_ = nullptr;
    // Made with the first parameter: most objects never have one.
    std::unique_ptr<ParameterMap> parameters_;
    TUVIK_ASSET_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
    uint32_t typeCode_;
};
