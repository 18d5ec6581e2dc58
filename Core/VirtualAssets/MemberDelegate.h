#pragma once
// A listener that calls a member function of a target with a fixed
// argument; event messaging keeps and fires them by event name.
#include "Common/Code/Swallowing.h"
#include "Common/Code/WideString.h"

#include <typeinfo>

class MemberDelegate {
public:
    virtual ~MemberDelegate() = default;
    // False when the call raised; true otherwise (also with nothing to call).
    virtual bool Invoke() = 0;
    // Same target class, target and function; the arguments are not compared.
    virtual bool Equals(const MemberDelegate& other) const = 0;
};

template <typename Target, typename Argument>
class MemberDelegateOf final : public MemberDelegate {
public:
    using Function = void (Target::*)(Argument*);
    MemberDelegateOf(Target* target, Function function, Argument* argument)
        : target_(target), function_(function), argument_(argument)
    {
    }
    bool Invoke() override
    {
        if (!target_ || !function_)
            return true;
        return Swallowing([&] { (target_->*function_)(argument_); });
    }
    bool Equals(const MemberDelegate& other) const override
    {
        if (typeid(other) != typeid(*this))
            return false;
        const auto& same = static_cast<const MemberDelegateOf&>(other);
        return same.target_ == target_ && same.function_ == function_;
    }

private:
    Target* target_;
    Function function_;
    Argument* argument_;
};

// A component's event messaging: listeners kept by event name.
class IMessaging {
public:
    virtual ~IMessaging() = default;
    // Takes ownership of the delegate.
    virtual void AddListener(const WideString& eventName, MemberDelegate* delegate) = 0;
    // Removes and deletes the first listener equal to `delegate` (only
    // compared, not taken).
    virtual void RemoveListener(const WideString& eventName, const MemberDelegate& delegate) = 0;
};
