#pragma once

#include "platform/net/detail/ResponseReader.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <utility>

namespace quorell::net::detail {

// False for a head that can't frame its body soundly: a Content-Length that
// isn't a plain decimal number, is past kMaxContentLength or is repeated with
// another value, or header fields larger than kMaxHeadSize in all. Qt takes
// the first of several lengths and reads an overflowing one as "none".
bool isUsableHead(const QList<std::pair<QByteArray, QByteArray>> &fields);

// A status whose reply Qt follows to its Location.
bool isRedirectStatus(int status);

} // namespace quorell::net::detail
