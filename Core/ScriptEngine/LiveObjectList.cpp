/*
 * Keeps a doubly linked list whose links sit inside the objects, newest at the head. Adding and
 * removing take constant time, and the listed flag tells a lone listed object from an unlisted
 * one.
 */
#include "Core/ScriptEngine/LiveObjectList.h"

#include "Core/ScriptEngine/BaseScriptObject.h"

LiveObjectList::Link& LiveObjectList::LinkOf(BaseScriptObject& object) noexcept
{
    return object.liveLink_;
}

void LiveObjectList::Add(BaseScriptObject& object) noexcept
{
    Link& link = LinkOf(object);
    if (link.listed)
        return;
    link.previous = nullptr;
    link.next = first_;
    link.listed = true;
    if (first_)
        LinkOf(*first_).previous = &object;
    first_ = &object;
}

void LiveObjectList::Remove(BaseScriptObject& object) noexcept
{
    Link& link = LinkOf(object);
    if (!link.listed)
        return;
    if (link.previous)
        LinkOf(*link.previous).next = link.next;
    else
        first_ = link.next;
    if (link.next)
        LinkOf(*link.next).previous = link.previous;
    // Clearing the flag as well lets the object be added again later.
    link = Link{};
}

BaseScriptObject* LiveObjectList::TakeFirst() noexcept
{
    BaseScriptObject* first = first_;
    if (first)
        Remove(*first);
    return first;
}
