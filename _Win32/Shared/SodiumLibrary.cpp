/*
 * Initialises libsodium on the first call and keeps that result; sodium_init gives 1 when already
 * initialised, so only a negative value is a failure.
 */
#include "_Win32/Shared/SodiumLibrary.h"

#include <sodium.h>

bool SodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}
