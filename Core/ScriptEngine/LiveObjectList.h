#pragma once
// The script objects of one world still alive, linked through the objects
// themselves: a world makes tens of thousands as a file's components get
// their objects, and joining or leaving the list touches only the object
// and its neighbours, with no allocation.
class BaseScriptObject;

class LiveObjectList {
public:
    // The links every listed object carries.
    struct Link {
        BaseScriptObject* previous = nullptr;
        BaseScriptObject* next = nullptr;
        bool listed = false;
    };

    LiveObjectList() = default;
    LiveObjectList(const LiveObjectList&) = delete;
    LiveObjectList& operator=(const LiveObjectList&) = delete;

    // Adding a listed object, or removing one that is not, does nothing.
    void Add(BaseScriptObject& object) noexcept;
    void Remove(BaseScriptObject& object) noexcept;
    // Unlinks and answers the most recently added object, or null.
    BaseScriptObject* TakeFirst() noexcept;
    bool IsEmpty() const noexcept { return first_ == nullptr; }

private:
    static Link& LinkOf(BaseScriptObject& object) noexcept;

    BaseScriptObject* first_ = nullptr;
};
