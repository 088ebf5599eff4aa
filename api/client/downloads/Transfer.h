#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPResponse.h"

#include <QtCore/QByteArray>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>

namespace quorell {

class PartialFile;
namespace net {
class HTTPTransport;
struct HTTPRequest;
} // namespace net

// One attempt of a download. A 2xx body streams into the partial file from
// its offset as it arrives; any other body is kept, its first 64 KiB only,
// for the error message.
class Transfer
{
public:
    // received counts from the start of the file, expected is the offset
    // plus the length this reply announced (the offset when it announced none).
    using Progress = std::function<void(qint64 received, qint64 expected)>;

    // An attempt that got a response. error is the failure that cut the body
    // short, if one did.
    struct Outcome
    {
        net::HTTPResponse response; // status and headers; the body is errorBody
        qint64 written = 0;
        QByteArray errorBody;
        std::exception_ptr error;
    };

    // Throws what stops the attempt before any response, Cancelled, and the
    // failure to write to the partial file (the transfer is dropped then).
    static QCoro::Task<Outcome> run(net::HTTPTransport &transport, net::HTTPRequest request, PartialFile &file,
        qint64 offset, Progress progress, CancellationToken token);

    Transfer() = delete;
};

} // namespace quorell
