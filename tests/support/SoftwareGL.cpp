/*
 * Asks Mesa for software rendering through the environment, keeping a value already set.
 */
#include "tests/support/SoftwareGL.h"

#include <cstdlib>

void UseSoftwareGL()
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
}
