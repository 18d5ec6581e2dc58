#pragma once
// The ways a user's registry store file goes bad, made to a whole store: a
// store that cannot be read (garbage in its place, cut short, a folder where
// the file should be) and one that can be read but not written (marked
// read-only, which the stores honour for every user, the superuser too).
#include <filesystem>
#include <string>

enum class StoreDamage { Garbage, Truncated, Folder, ReadOnly };

inline constexpr StoreDamage kStoreDamages[] = {StoreDamage::Garbage, StoreDamage::Truncated, StoreDamage::Folder,
                                                StoreDamage::ReadOnly};

const char* StoreDamageName(StoreDamage damage);
// Whether the store can still be read after it.
bool CanReadAfter(StoreDamage damage);
// Damages the store file (a whole one, that no process has open) as said,
// once its journal is folded into it; an empty text, or why it could not.
std::string DamageStoreFile(const std::filesystem::path& store, StoreDamage damage);
