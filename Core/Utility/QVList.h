#pragma once
// The value of a list: ordered texts with one selected position (-1 for
// none). The selected index is never checked against the item count.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <vector>

class QVList {
public:
    QVList() = default;

    int32_t GetCount() const noexcept { return static_cast<int32_t>(items_.size()); }
    const WideString& GetAt(int32_t index) const;
    WideString& GetAt(int32_t index);
    void SetAt(int32_t index, const WideString& item);
    int32_t Add(const WideString& item);
    void RemoveAt(int32_t index);
    int32_t GetSelected() const noexcept { return selected_; }
    void SetSelected(int32_t index) noexcept { selected_ = index; }

    bool ItemsEqual(const QVList& other) const noexcept { return items_ == other.items_; }
    bool operator==(const QVList& other) const noexcept { return ItemsEqual(other) && selected_ == other.selected_; }

private:
    void CheckIndex(int32_t index) const;

    std::vector<WideString> items_;
    int32_t selected_ = -1;
};
