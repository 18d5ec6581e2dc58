#pragma once
// Why something failed, in words for people (a host's failure line), from
// the exception that said so.
#include "Common/Code/WideString.h"

class CQVExceptionClass;
class CIOException;

// The exception's message, else the place it was raised.
WideString FailureCause(const CQVExceptionClass& error);
// The exception's reason, else that the data cannot be read.
WideString FailureCause(const CIOException& error);
