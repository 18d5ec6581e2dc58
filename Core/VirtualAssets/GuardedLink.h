#pragma once
// How a listener that another thread fires reaches its target without a raw
// pointer to it: through a link the target's owner cuts before the target
// goes. A cut waits for a call under way; a call after the cut does nothing.
// The lock is recursive, so a target may cut its own link from inside a call.
#include "Core/VirtualAssets/MemberDelegate.h"

#include <memory>
#include <mutex>
#include <tuple>
#include <typeinfo>

template <typename Target>
class GuardedLink {
public:
    explicit GuardedLink(Target* target) : target_(target) {}
    GuardedLink(const GuardedLink&) = delete;
    GuardedLink& operator=(const GuardedLink&) = delete;

    // Runs the body on the target under the link's lock; false once cut.
    template <typename Body>
    bool Call(Body&& body)
    {
        std::lock_guard hold(lock_);
        if (!target_)
            return false;
        body(*target_);
        return true;
    }
    void Cut()
    {
        std::lock_guard hold(lock_);
        target_ = nullptr;
    }

private:
    std::recursive_mutex lock_;
    Target* target_;
};

// A listener calling a member function of its target, with fixed arguments,
// through a link. Equal to another on the same link and function.
template <typename Target, typename... Arguments>
class LinkedDelegate final : public MemberDelegate {
public:
    using Function = void (Target::*)(Arguments*...);

    LinkedDelegate(std::shared_ptr<GuardedLink<Target>> link, Function function, Arguments*... arguments)
        : link_(std::move(link)), function_(function), arguments_(arguments...)
    {
    }
    bool Invoke() override
    {
        return Swallowing([&] {
            link_->Call([&](Target& target) {
                std::apply([&](Arguments*... values) { (target.*function_)(values...); }, arguments_);
            });
        });
    }
    bool Equals(const MemberDelegate& other) const override
    {
        if (typeid(other) != typeid(*this))
            return false;
        const auto& same = static_cast<const LinkedDelegate&>(other);
        return same.link_ == link_ && same.function_ == function_;
    }

private:
    std::shared_ptr<GuardedLink<Target>> link_;
    Function function_;
    std::tuple<Arguments*...> arguments_;
};
