#pragma once

#include "base/async/Cancellation.h"
#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QJsonObject>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

namespace net {
class HTTPTransport;
}

// The backend's reading of a Hermes session's history through this
// computer ("GET" …/api/sessions/<session id>/messages, the "session_id"
// of the call): the whole history as compact rows, read page by page
// ("hermes.get_session_rows"), or the session's final answer
// ("hermes.get_session_result"). Each answers the call once, or not at all
// once the token has fired, and gives whether it answered a success. Main
// thread only; keeps nothing between calls, and a call in flight needs
// nothing of this object.
class HermesSessionHistory
{
public:
    using HermesCall = LocalAgentRuntimeRoutes::HermesCall;

    struct Dependencies
    {
        net::HTTPTransport &transport;
        RuntimeRequestFrame::ResultSender sendToolResult;
        // Sends a built request for a session's messages and reads the
        // session's answer into a result object; fails only with Cancelled.
        std::function<QCoro::Task<QJsonObject>(net::HTTPRequest request, CancellationToken token)> fetchSessionResult;
    };

    // Pages read at most: 40 pages of 500 rows.
    static constexpr int pageLimit = 40;

    explicit HermesSessionHistory(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    QCoro::Task<bool> readHermesSessionRows(HermesCall call, CancellationToken token = {});
    QCoro::Task<bool> readHermesSessionResult(HermesCall call, CancellationToken token = {});

private:
    Dependencies m_deps;
};

} // namespace quorell
