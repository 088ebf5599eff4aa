#pragma once

#include <QtCore/QStringList>

namespace quorell {

// The ids of the threads a text links to ("quorell://threads/" + a UUID), at
// most three, distinct, lower case, in the order of their first mention. A
// link ends at white space or at ) ] > " ', and loses the marks .,;:!?*_`~ at
// its ends; one the deep-link parser does not take as a thread is skipped.
QStringList threadLinkIds(const QString &text);

} // namespace quorell
