#pragma once
// Why a sample was not written, in words: what was being done, the engine's
// code with its meaning, and where it was raised.
#include "Common/Code/QVExceptionClass.h"

#include <stdexcept>
#include <string>

class SampleFailure : public std::runtime_error {
public:
    // "while DOING: CODE MEANING (SOURCE:LINE)".
    SampleFailure(const std::string& doing, const CQVExceptionClass& cause);
};

// "0x80043AC8 image pixels that do not fit their description: ...
// (Core\Component\ImageBuffer:120)", with the exception's own text after the
// meaning when it has one.
std::string DescribeEngineFailure(const CQVExceptionClass& failure);
