#pragma once

#include <QtCore/QString>

namespace quorell {

// Outside text (a name, a server's sentence) as a menu item's text: an "&"
// stays a character instead of marking a mnemonic.
inline QString plainMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace quorell
