#pragma once
// Runs a step whose failure nobody could act on: a teardown step, a client
// callback of a loop that must go on, a creator asked for an object that may
// fail. An exception the step raises ends that step and goes no further, so
// the steps after it still run. Answers whether the step finished.
template <typename Action>
bool Swallowing(Action&& action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        // The caller goes on without the step's result; it was chosen as a
        // step whose failure leaves nothing to undo.
        return false;
    }
}
