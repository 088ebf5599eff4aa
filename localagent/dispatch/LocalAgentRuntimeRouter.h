#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class LocalAgentRuntimeRoutes;

// Routes an "llm.inference.stream" call to the one runtime its arguments
// name: opens the arguments of a call that came in an OpenClaw relay
// envelope, then takes, in this order, an OpenClaw gateway operation or a
// Claude agent operation (by the "mode" of the opened arguments), a Hermes
// call or the model probe (by "mode", with a "base_url"), a Hermes run
// (with a "payload" as well), and else a chat-completions stream. From the
// Hermes calls on, every key is read from the call's own arguments, an
// envelope or not. The routes answer the call themselves; the routing
// answers only its own argument errors, all {"status": "error", "error":
// "Invalid arguments"}. Keeps no state.
class LocalAgentRuntimeRouter
{
public:
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;

    struct Dependencies
    {
        LocalAgentRuntimeRoutes &runtimes;
        // The arguments an envelope opens to; nothing once the call has been
        // answered with the refusal.
        std::function<QCoro::Task<std::optional<QJsonObject>>(QString requestId, QJsonObject arguments,
            CancellationToken)>
            openEnvelope;
        std::function<QCoro::Task<bool>(QString requestId, QString mode, QJsonObject arguments, CancellationToken)>
            handleOpenClawGatewayOperation;
        std::function<QCoro::Task<bool>(QString requestId, QUrl baseUrl, QJsonObject body, QJsonObject arguments,
            CancellationToken)>
            streamChatCompletion;
        ResultSender sendToolResult;
    };

    explicit LocalAgentRuntimeRouter(Dependencies dependencies)
        : m_deps(std::move(dependencies))
    {
    }

    // The chosen route's success; false after the routing's own error.
    // Never throws.
    QCoro::Task<bool> handleInferenceStream(QString requestId, QJsonObject arguments, CancellationToken token = {});

private:
    Dependencies m_deps;
    // A call that resumes after the router is gone reaches no runtime.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
