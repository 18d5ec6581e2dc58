/*
 * Prefers a German locale, whose decimal sign is a comma, and falls back to C.UTF-8 where the host
 * lacks it.
 */
#include "tests/support/TestLocale.h"

#include <clocale>

void UseTestLocale()
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
}
