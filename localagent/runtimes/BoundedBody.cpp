#include "localagent/runtimes/BoundedBody.h"

#include "platform/net/HTTPStream.h"

#include <algorithm>

namespace quorell {

namespace {

// Reserved up front; a larger body grows as it arrives.
constexpr qsizetype reservedBodyBytes = 16384;

} // namespace

QCoro::Task<std::optional<QByteArray>> readBoundedBody(net::HTTPStream &stream, qsizetype limit)
{
    const qsizetype bound = std::max<qsizetype>(limit, 0);
    QByteArray body;
    body.reserve(std::min(bound, reservedBodyBytes));
    for (;;) {
        const std::optional<QByteArray> piece = co_await stream.next();
        if (!piece)
            co_return body;
        if (piece->size() > bound - body.size())
            co_return std::nullopt;
        body.append(*piece);
    }
}

} // namespace quorell
