/*
 * Runs one request and pumps its body, chunk by chunk, into the partial file or into a short error
 * text, depending on the status. An Outcome comes back even when the body breaks off, with the
 * bytes already written counted, so that a caller can tell how far the file got.
 */
#include "api/client/downloads/Transfer.h"

#include "api/client/downloads/DownloadHeaders.h"
#include "api/client/downloads/PartialFile.h"
#include "base/async/Cancelled.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quorell {

namespace {

constexpr qsizetype kTransferErrorBodyLimit = 65'536;

} // namespace

QCoro::Task<Transfer::Outcome> Transfer::run(net::HTTPTransport &transport, net::HTTPRequest request, PartialFile &file,
    qint64 offset, Progress progress, CancellationToken token)
{
    const std::unique_ptr<net::HTTPStream> stream = co_await transport.open(std::move(request), token);

    Outcome outcome;
    outcome.response.status = stream->status();
    outcome.response.headers = stream->headers();
    outcome.response.url = stream->url();
    const bool isSuccess = stream->status() >= 200 && stream->status() <= 299;
    const std::optional<QByteArray> lengthText = stream->headers().value("Content-Length");
    const std::optional<qint64> length = lengthText ? downloadheaders::parseNumber(*lengthText) : std::nullopt;
    // With offset 100 and a length of 50 this is 150; without a usable length it stays 100.
    const qint64 expected = offset + (length && *length > 0 ? *length : 0);

    for (;;) {
        std::optional<QByteArray> bytes;
        try {
            bytes = co_await stream->next();
        } catch (const Cancelled &) {
            throw;
        } catch (...) {
            outcome.error = std::current_exception();
            break;
        }
        if (!bytes)
            break;
        if (isSuccess) {
            // Nothing here seeks, so the file must already stand at offset. The write is outside
            // the try, so a disk failure leaves run() instead of landing in outcome.error.
            file.write(*bytes);
            outcome.written += bytes->size();
            if (progress)
                progress(offset + outcome.written, expected);
        } else if (outcome.errorBody.size() < kTransferErrorBodyLimit) {
            // Past the limit, chunks are still read but dropped: with 65,000 bytes kept, a chunk
            // of 1,000 adds 536.
            outcome.errorBody.append(
                bytes->first(std::min(bytes->size(), kTransferErrorBodyLimit - outcome.errorBody.size())));
        }
    }
    co_return outcome;
}

} // namespace quorell
