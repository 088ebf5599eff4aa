#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell::fuzz {

// How the fast JSON backend reads text differently from Qt's: the parsed
// value (types, integers and doubles apart, bit for bit) and, over a few
// readers of the kit, the decoded result or the error's kind, path and
// message. Empty when both read it alike.
QString jsonBackendDifference(const QByteArray &text);

} // namespace quorell::fuzz
