#include "Client/Control/KeysDown.h"

#include "Client/Control/VirtualKeyTable.h"
#include "Client/Control/WindowMessage.h"

namespace {
struct ModifierKeys {
    uint32_t modifier;
    uint32_t left;
    uint32_t right;
};

constexpr ModifierKeys kModifierKeys[] = {
    {VirtualKeyTable::kShift, VirtualKeyTable::kLeftShift, VirtualKeyTable::kRightShift},
    {VirtualKeyTable::kControl, VirtualKeyTable::kLeftControl, VirtualKeyTable::kRightControl},
    {VirtualKeyTable::kMenu, VirtualKeyTable::kLeftMenu, VirtualKeyTable::kRightMenu},
};

const ModifierKeys* ModifierNamed(uint32_t virtualKey)
{
    for (const ModifierKeys& keys : kModifierKeys)
        if (keys.modifier == virtualKey)
            return &keys;
    return nullptr;
}

// The key a message's virtual key and key data name: one of a modifier's
// two keys for a modifier, the key itself for any other.
uint32_t KeyOfMessage(uint32_t virtualKey, intptr_t keyData)
{
    const ModifierKeys* keys = ModifierNamed(virtualKey);
    if (!keys)
        return virtualKey;
    const bool right = virtualKey == VirtualKeyTable::kShift
                           ? WindowMessage::ScanCode(keyData) == WindowMessage::kRightShiftScanCode
                           : WindowMessage::IsExtendedKey(keyData);
    return right ? keys->right : keys->left;
}
} // namespace

void KeysDown::Set(uint32_t virtualKey, intptr_t keyData, bool down)
{
    // A modifier let go with no key data names neither side: both go up,
    // so a side pressed with its data never stays down.
    const ModifierKeys* keys = ModifierNamed(virtualKey);
    if (keys && !down && WindowMessage::ScanCode(keyData) == 0 && !WindowMessage::IsExtendedKey(keyData)) {
        SetBit(keys->left, false);
        SetBit(keys->right, false);
        return;
    }
    SetBit(KeyOfMessage(virtualKey, keyData), down);
}

bool KeysDown::IsDown(uint32_t virtualKey) const
{
    if (const ModifierKeys* keys = ModifierNamed(virtualKey))
        return IsBitSet(keys->left) || IsBitSet(keys->right);
    return IsBitSet(virtualKey);
}

void KeysDown::Clear()
{
    for (auto& word : bits_)
        word.store(0);
}

void KeysDown::SetBit(uint32_t key, bool down)
{
    if (key >= 256)
        return;
    const uint64_t bit = uint64_t{1} << (key % 64);
    if (down)
        bits_[key / 64].fetch_or(bit);
    else
        bits_[key / 64].fetch_and(~bit);
}

bool KeysDown::IsBitSet(uint32_t key) const
{
    return key < 256 && (bits_[key / 64].load() >> (key % 64) & 1) != 0;
}
