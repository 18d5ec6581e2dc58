#pragma once
// The sound library under SDL's ALSA backend prints every failure to
// standard error itself ("ALSA lib ... Unknown PCM default" on a machine
// without a sound card). SDL reports the same failures to us, so the
// library's own printing is turned off before SDL first loads it.
namespace SoundKit {

// Once per process; nothing happens when the library is not installed.
void SilenceAlsaErrorPrinting();

} // namespace SoundKit
