/*
 * Narrows the message into a member that keeps the returned pointer alive, with a fixed text if
 * that throws.
 */
#include "Common/Code/TuvikException.h"

const char* CTuvikException::what() const noexcept
{
    try {
        whatText_ = WideString(GetMessage());
        return whatText_.GetNarrow();
    } catch (...) {
        return "Tuvik exception";
    }
}
