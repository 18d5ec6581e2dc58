/*
 * Answers every extraction request with E_FAIL and leaves its arguments unread.
 */
#include "_Win32/Installer/CabinetExtractor.h"

HRESULT CabinetExtractor::Extract(const NarrowString&, const NarrowString&, const NarrowString&)
{
    return E_FAIL;
}
