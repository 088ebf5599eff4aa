#pragma once

#include "base/async/Cancellation.h"
#include "localagent/dispatch/LocalAgentRuntimeRoutes.h"
#include "localagent/runtimes/RuntimeRequestFrame.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

namespace net {
class HTTPTransport;
}

// The backend's control of a run on a Hermes agent server: answering its
// approval ("POST" …/v1/runs/<id>/approval with the "choice" once, session,
// always or deny), stopping it ("stop"), reading its state ("GET"
// …/v1/runs/<id>) and steering it ("steer" with the "input" text). Each
// makes one request (none when the call's arguments or endpoint are
// refused), answers the call once, or not at all once the token has fired,
// and gives whether the answer was a success. Main thread only; keeps no
// state, and a call in flight needs nothing of this object.
class HermesRunControl
{
public:
    using HermesCall = LocalAgentRuntimeRoutes::HermesCall;

    struct Dependencies
    {
        net::HTTPTransport &transport;
        RuntimeRequestFrame::ResultSender sendToolResult;
        // The server took the answer to the run's approval: the relayed local
        // run of that run id, if any, relays its next approval request again.
        std::function<void(const QString &runId)> approvalAnswered;
    };

    explicit HermesRunControl(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    QCoro::Task<bool> resolveHermesApproval(HermesCall call, CancellationToken token = {});
    QCoro::Task<bool> stopHermesRun(HermesCall call, CancellationToken token = {});
    QCoro::Task<bool> getHermesRunState(HermesCall call, CancellationToken token = {});
    QCoro::Task<bool> steerHermesRun(HermesCall call, CancellationToken token = {});

    // The longest steer text, in Unicode scalars.
    static constexpr qsizetype maximumSteerScalars = 65536;

private:
    Dependencies m_deps;
};

} // namespace quorell
