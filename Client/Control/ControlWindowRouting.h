#pragma once
// Which of its window's messages the control handles itself: the rest go to
// the framework's defaults.
#include <cstdint>

bool IsRoutedWindowMessage(uint32_t message);
