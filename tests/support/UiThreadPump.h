#pragma once
// Runs the calling thread's main loop (the page's UI thread in the control's
// tests) until a condition holds. The limit is far beyond any healthy run:
// it only turns a hang into a failure.
#include <functional>

bool PumpUntil(const std::function<bool()>& condition);
// Runs what is ready now, without waiting.
void PumpPending();
