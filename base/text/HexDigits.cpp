/*
 * Tests the three ASCII ranges in turn; "f" gives 5 + 10, that is 15.
 */
#include "base/text/HexDigits.h"

namespace quorell::text {

int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace quorell::text
