#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace quorell::json {

// How the fast backend (decodeFast) reads text differently from Qt's
// (decode): the parsed value (types, integers and doubles apart, bit for bit)
// and, over a few readers of the kit, the decoded result or the error's kind,
// path and message. Empty when both read it alike. The check the fuzz target
// and the tests run over both backends.
QString backendDifference(const QByteArray &text);

} // namespace quorell::json
