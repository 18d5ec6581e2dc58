#pragma once
// libsodium is set up once per process before its first use; false when it
// cannot be (nothing of it may then be used).
bool SodiumReady();
