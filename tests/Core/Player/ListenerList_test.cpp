/*
 * Checks that a list of listeners can be walked while the called listener adds or removes entries.
 * The walk records the ids in the order of the calls, so an entry skipped or called twice would
 * show.
 */
#include "Core/Player/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
struct Listener {
    int id;
    std::function<void()> onCall;
};

// Walks the list, recording each listener called.
std::vector<int> Walk(ListenerList<Listener>& list)
{
    std::vector<int> called;
    list.ForEach([&](Listener* listener) {
        called.push_back(listener->id);
        if (listener->onCall)
            listener->onCall();
    });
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
    // The list was c, a and is now c, a, b. In the next walk c leaves and d joins the end, then b
    // drops a, so b and d remain.
    list.Add(&b);
    b.onCall = [&] { list.Remove(&a); };      // removes one before it
    EXPECT_EQ(Walk(list), (std::vector<int>{3, 1, 2, 4}));
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_FALSE(list.Contains(&a));
}
} // namespace
