#pragma once
// A map from text to value that keeps the order of insertion and compares
// keys exactly (case-sensitive), as the version file and the update list
// need.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename Value>
class OrderedTextMap {
public:
    using Entry = std::pair<std::string, Value>;

    // The value under the key; null when there is none.
    const Value* Find(std::string_view key) const
    {
        for (const Entry& entry : entries_)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    Value* Find(std::string_view key)
    {
        return const_cast<Value*>(static_cast<const OrderedTextMap&>(*this).Find(key));
    }
    // Replaces the value of a key that is there, else appends the entry.
    void Set(std::string_view key, Value value)
    {
        if (Value* found = Find(key))
            *found = std::move(value);
        else
            entries_.emplace_back(std::string(key), std::move(value));
    }
    void Clear() { entries_.clear(); }
    size_t Size() const { return entries_.size(); }
    bool IsEmpty() const { return entries_.empty(); }

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
