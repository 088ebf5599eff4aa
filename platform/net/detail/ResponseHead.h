#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <utility>

namespace quorell::net::detail {

// The largest body a Content-Length may announce (1 TiB), and the largest
// response head (all its header fields) we accept: servers send a few KiB.
inline constexpr qint64 kMaxContentLength = qint64(1) << 40;
inline constexpr qsizetype kMaxHeadSize = 64 * 1024;

// False for a head that can't frame its body soundly: a Content-Length that
// isn't a plain decimal number, is past kMaxContentLength or is repeated with
// another value, or header fields larger than kMaxHeadSize in all. Qt takes
// the first of several lengths and reads an overflowing one as "none".
bool isUsableHead(const QList<std::pair<QByteArray, QByteArray>> &fields);

// A status whose reply Qt follows to its Location.
bool isRedirectStatus(int status);

} // namespace quorell::net::detail
