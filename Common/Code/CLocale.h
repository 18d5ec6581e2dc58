#pragma once
// Number formatting and parsing must not follow the process locale (the GUI
// toolkit sets one). While a CLocaleScope lives, the calling thread uses the
// "C" locale; the previous thread locale comes back when it ends.
#include <locale.h>

class CLocaleScope {
public:
    CLocaleScope() noexcept;
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};
