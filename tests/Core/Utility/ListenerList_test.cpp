#include "Core/Utility/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {
struct Listener {
    int id;
    std::function<void()> onCall;
};

// Walks the list, recording each listener called.
std::vector<int> Walk(ListenerList<Listener>& list, const Listener* excluded = nullptr)
{
    std::vector<int> called;
    list.ForEach(
        [&](Listener* listener) {
            called.push_back(listener->id);
            if (listener->onCall)
                listener->onCall();
        },
        excluded);
    return called;
}

TEST(ListenerListTest, WalksTolerateChangesMadeByTheCalledListener)
{
    Listener a{1, {}}, b{2, {}}, c{3, {}}, d{4, {}};
    ListenerList<Listener> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Add(&a); // moves to the end
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3, 1}));

    b.onCall = [&] { list.Remove(&b); };      // removes itself
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3, 1}));
    c.onCall = [&] { list.Remove(&c); list.Add(&d); }; // appended: visited
    list.Add(&b);
    b.onCall = [&] { list.Remove(&a); };      // removes one before it
    EXPECT_EQ(Walk(list), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_FALSE(list.Contains(&a));
}
TEST(ListenerListTest, AWalkSkipsOnlyTheExcludedListener)
{
    Listener a{1, {}}, b{2, {}}, c{3, {}}, outsider{9, {}};
    ListenerList<Listener> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_EQ(Walk(list, &b), (std::vector<int>{1, 3}));
    EXPECT_EQ(Walk(list, &outsider), (std::vector<int>{1, 2, 3}));
    // Still skipped when it moves behind the walk's position.
    a.onCall = [&] { list.Add(&b); };
    EXPECT_EQ(Walk(list, &b), (std::vector<int>{1, 3}));
    a.onCall = {};
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 3, 2}));
}

TEST(ListenerListTest, DestroyingTheListEndsEveryWalkOnIt)
{
    Listener a{1, {}}, b{2, {}}, c{3, {}};
    auto list = std::make_unique<ListenerList<Listener>>();
    list->Add(&a);
    list->Add(&b);
    list->Add(&c);
    std::vector<int> inner;
    // The first listener starts a walk of its own; the second listener,
    // called by that inner walk, destroys the list.
    bool nested = false;
    a.onCall = [&] {
        if (!std::exchange(nested, true))
            inner = Walk(*list);
    };
    b.onCall = [&] { list.reset(); };
    ListenerList<Listener>* walked = list.get();
    EXPECT_EQ(Walk(*walked), (std::vector<int>{1}));
    EXPECT_EQ(inner, (std::vector<int>{1, 2}));
    EXPECT_EQ(list, nullptr);

    // A list destroyed by its first listener calls no other.
    auto single = std::make_unique<ListenerList<Listener>>();
    single->Add(&a);
    single->Add(&c);
    a.onCall = [&] { single.reset(); };
    ListenerList<Listener>* last = single.get();
    EXPECT_EQ(Walk(*last), (std::vector<int>{1}));
}
} // namespace
