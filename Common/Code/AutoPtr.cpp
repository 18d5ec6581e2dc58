/*
 * Gives every AutoPtr instantiation one shared, non-inline place that throws.
 */
#include "Common/Code/AutoPtr.h"

void RaiseEmptyPointerAccess()
{
    ThrowQVException(u"common\\code\\AutoPtr", __LINE__, -1);
}
