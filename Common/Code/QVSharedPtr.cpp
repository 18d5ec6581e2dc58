/*
 * Turns misuse of a shared handle into a thrown E_FAIL carrying the given line number.
 */
#include "Common/Code/QVSharedPtr.h"

void RaiseSharedPointerFailure(int32_t line)
{
    ThrowQVException(u"..\\..\\Common\\Code\\QVSharedPtr", line, E_FAIL);
}
