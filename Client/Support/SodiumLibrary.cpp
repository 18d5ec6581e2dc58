/*
 * Runs sodium_init at the first call and remembers the outcome.
 */
#include "Client/Support/SodiumLibrary.h"

#include <sodium.h>

bool SodiumReady()
{
    // sodium_init answers 1 when already set up, which also counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
