#pragma once

#include <QtCore/QByteArray>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

namespace net {
class HTTPStream;
}

// The rest of stream's body when it holds at most limit bytes (exactly
// limit is fine; with a limit of 0 or less only an empty body is), else
// nothing, and then no more of it is read. Rethrows what the stream throws
// (Cancelled once its token fires). The stream must outlive the call.
QCoro::Task<std::optional<QByteArray>> readBoundedBody(net::HTTPStream &stream, qsizetype limit);

} // namespace quorell
