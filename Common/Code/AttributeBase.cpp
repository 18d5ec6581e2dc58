/*
 * Turns the use of an unbound accessor into an E_FAIL exception.
 */
#include "Common/Code/AttributeBase.h"

void RaiseUnboundAccessor()
{
    ThrowQVException(u"..\\..\\Common\\Code\\AttributeBase", __LINE__, E_FAIL);
}
