/*
 * Holds the fixed table of log categories and hands out a view of it, which stays valid because
 * the array is static.
 */
#include "ControlPanel/LogTypeTable.h"

namespace {
// Each bit is distinct, so types combine in one mask: GLOBAL with PLAYER is 0x21.
constexpr LogType kLogTypes[] = {
    {"GLOBAL", 0x1},      {"CLIENT", 0x2},     {"CONTROLLER", 0x4},   {"COMPONENT", 0x8},
    {"CONNECTPOINT", 0x10}, {"PLAYER", 0x20},  {"RENDER", 0x40},      {"SCRIPT", 0x80},
    {"LIBRARY", 0x100},   {"BVS", 0x200},      {"TRANSM", 0x400},     {"UTILITY", 0x800},
    {"TYPES", 0x1000},    {"REFCOUNTS", 0x2000}, {"OBJECTMODEL", 0x4000}, {"UCXLIB", 0x8000},
};
}  // namespace

std::span<const LogType> LogTypeTable()
{
    return kLogTypes;
}
