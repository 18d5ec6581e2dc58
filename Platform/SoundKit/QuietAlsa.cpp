#include "Platform/SoundKit/QuietAlsa.h"

#include <dlfcn.h>

#include <mutex>

namespace SoundKit {
namespace {

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetErrorHandler = int (*)(ErrorHandler);

} // namespace

void SilenceAlsaErrorPrinting()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the process: SDL's own load finds this one, and
        // the handler must outlive every use.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
    });
}

} // namespace SoundKit
