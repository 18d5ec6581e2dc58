#pragma once
// Entry names of a cabinet become file names in one folder: only a plain
// name of that folder is taken.
#include <string>
#include <string_view>

// Not empty, at most kCabinetEntryNameCap bytes, no '/', '\' or ':', no
// "..", not ".", no control character.
bool IsPlainCabinetEntryName(std::string_view name);

// The name with 'a' to 'z' upper-cased: names that differ only by case
// upper-case alike.
std::string UpperCaseCabinetName(std::string_view name);
