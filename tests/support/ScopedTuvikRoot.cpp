/*
 * Keeps the earlier TUVIK_ROOT in an optional, so that a variable that was not set is removed
 * again, not left empty.
 */
#include "tests/support/ScopedTuvikRoot.h"

#include <cstdlib>

ScopedTuvikRoot::ScopedTuvikRoot()
{
    if (const char* value = std::getenv("TUVIK_ROOT"))
        saved_ = value;
    setenv("TUVIK_ROOT", directory_.GetPath().c_str(), 1);
}

ScopedTuvikRoot::~ScopedTuvikRoot()
{
    if (saved_)
        setenv("TUVIK_ROOT", saved_->c_str(), 1);
    else
        unsetenv("TUVIK_ROOT");
}
