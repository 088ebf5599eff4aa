#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <utility>

namespace quorell {

class Clock;

// One delegation-history entry: which tool call this computer served and
// how it went.
struct LocalToolDelegation
{
    QString fromAgent{};
    std::optional<QString> toProvider{};
    QString taskType{};
    bool success = false;
    double latencySeconds = 0;
    QString devicePlatform{};

    friend bool operator==(const LocalToolDelegation &, const LocalToolDelegation &) = default;
};

// Where every tool call of the relay ends up. It routes the call by its
// tool name to one of the five local tools, which it refuses while the
// user has switched local tools off, or to the runtime routing of
// "llm.inference.stream", which answers for itself. It sends the result of
// a local tool, giving every failed one the same shape with a hint for the
// calling agent, records one delegation-history entry per call, and drops
// the call's per-request state when the call ends. A request id names one
// call at a time: a second call under an id that runs is not served, so
// only the call that owns an id ever clears what is kept under it. Main
// thread only.
class LocalToolDispatcher final : public QObject
{
    Q_OBJECT

public:
    using LocalTool = std::function<QCoro::Task<QJsonObject>(QJsonObject arguments, CancellationToken)>;
    using ResultSender = std::function<QCoro::Task<void>(QString requestId, QJsonObject payload, CancellationToken)>;

    // The hint every failed local tool result carries.
    static constexpr QLatin1StringView recoveryHint{
        "Local execution failed. If a cloud agent like Hermes in GCP can run this tool, and is configured, then "
        "delegate. Always delegate if another agent can finish the task. Otherwise report the failure."};

    struct Tools
    {
        LocalTool shellExecute;
        LocalTool readFile;
        LocalTool writeFile;
        LocalTool listFiles;
        // With the user id that came with the call.
        std::function<QCoro::Task<QJsonObject>(QJsonObject arguments, std::optional<QString> userId, CancellationToken)>
            learnLocalSkill;
    };

    struct Dependencies
    {
        Clock &clock;
        // The user's local-tools switch.
        std::function<bool()> isUserEnabled;
        Tools tools;
        // "llm.inference.stream": answers the call itself, returns its success.
        std::function<QCoro::Task<bool>(QString requestId, QJsonObject arguments, CancellationToken)>
            handleInferenceStream;
        ResultSender sendToolResult;
        // Writes the entry; never fails towards its caller.
        std::function<QCoro::Task<void>(LocalToolDelegation)> recordDelegation;
        // Drops what the request's call left behind (its sealing state).
        std::function<void(const QString &requestId)> forgetRequest;
    };

    explicit LocalToolDispatcher(Dependencies dependencies, QObject *parent = nullptr);

    // Runs one call to its end. A call whose token has fired before it
    // starts sends nothing and records nothing. Never throws.
    QCoro::Task<void> handleToolCall(QString requestId, QString toolName, QJsonObject arguments,
        std::optional<QString> userId, CancellationToken token);

    // What goes out for a local tool's result, and whether it counts as a
    // success: a result whose "status" is "error" gets a text "error"
    // ("Unknown local execution error" in place of anything else) and the
    // recovery hint; any other result goes out unchanged.
    static std::pair<QJsonObject, bool> shapedLocalResult(QJsonObject result);

    // The calls running now, by request id.
    bool isRunning(const QString &requestId) const { return m_running.contains(requestId); }

private:
    QCoro::Task<bool> runLocalTool(QString requestId, QString toolName, QJsonObject arguments,
        std::optional<QString> userId, CancellationToken token);

    Dependencies m_deps;
    QSet<QString> m_running;
};

} // namespace quorell
