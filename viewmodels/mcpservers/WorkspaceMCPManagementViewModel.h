#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "api/workspacemcp/WorkspaceMCPAPI.h"
#include "models/workspace/Role.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class WorkspaceMCPManaging;

// How an answer to a tool call that waits for approval ended.
enum class ToolCallAnswerOutcome { answered, notSaved, unconfirmed };

// The workspace MCP keys screen: the user's keys across all wyrles, the
// wyrles that name them and the latest tool calls made with them. It
// records a freshly minted key, revokes a key, switches one scope of a key
// and answers a tool call that waits. Overlapping reads are reconciled by
// generations alone: of each list, the read started last wins, whatever
// order the replies come in. Main thread only; requests in flight are
// cancelled when the model goes.
class WorkspaceMCPManagementViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { tokens, hasLoadedTokens, wyrles, toolCalls, isLoading, errorMessage, answerErrorMessage };
    Q_ENUM(Field)

    struct Dependencies
    {
        WorkspaceMCPManaging &manager;
        // Reloads the questions agents put to the user; never fails.
        std::function<QCoro::Task<void>()> refreshKeyQuestions;
        // The wyrle selected in the app, if any.
        std::function<std::optional<QString>()> selectedWyrleId;
    };

    explicit WorkspaceMCPManagementViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~WorkspaceMCPManagementViewModel() override;

    // Keys minted here that the server has not listed yet, then the server's list.
    const QList<WorkspaceMCPTokenMetadata> &tokens() const { return m_tokens; }
    bool hasLoadedTokens() const { return m_hasLoadedTokens; }
    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    const QList<WorkspaceMCPToolCall> &toolCalls() const { return m_toolCalls; }
    // True from creation until the first full load ends, and while any runs.
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &answerErrorMessage() const { return m_answerErrorMessage; }

    // The screen came on: a load. Its refresh button: the keys, then the tool
    // calls. Either ends with the model.
    void shown();
    void refresh();

    // Keys, wyrles and tool calls; once nobody (or another user) is signed
    // in, every list is emptied and no tool calls are read.
    QCoro::Task<void> load();
    QCoro::Task<void> reloadTokens();
    // A failed read changes nothing and shows nothing.
    QCoro::Task<void> loadToolCalls();
    // Keeps a key just minted in view, once, until the server lists it.
    void recordCreatedToken(const WorkspaceMCPTokenMetadata &token);
    // Whether the key was revoked; the lists are read again after it was.
    QCoro::Task<bool> revoke(WorkspaceMCPTokenMetadata token);
    // Whether the backend took the change, which shows at once; the lists
    // are read again either way.
    QCoro::Task<bool> setAccess(WorkspaceMCPTokenMetadata token, QString scope, bool enabled);
    QCoro::Task<ToolCallAnswerOutcome> answer(WorkspaceMCPToolCall call, bool approve);
    // The new key in the reply is the caller's to show once; nothing here keeps it.
    QCoro::Task<MintWorkspaceMCPTokenResponse> mint(WorkspaceMCPAPI::MintRequest request, CancellationToken token);
    // The wyrle's agents the user may see; none when they cannot be loaded.
    QCoro::Task<std::optional<QList<Role>>> loadAgents(QString wyrleId, CancellationToken token);

    // The screens' own sentences for the one alert, and its dismissal,
    // which clears both messages.
    void setErrorMessage(std::optional<QString> message);
    void dismissMessages();

    // The wyrle's name, or "Workspace" when it is not among wyrles.
    QString wyrleName(const QString &wyrleId) const;
    // The selected wyrle, else the first one, else none.
    std::optional<QString> defaultWyrleId() const;

Q_SIGNALS:
    void changed(WorkspaceMCPManagementViewModel::Field field);

private:
    void applyTokenList(const QList<WorkspaceMCPTokenMetadata> &listed);
    void resetAfterSignOut();

    Dependencies m_deps;
    CancellationSource m_requests;

    FieldNotifier<WorkspaceMCPManagementViewModel, Field> m_notifier{*this, &WorkspaceMCPManagementViewModel::changed};
    QList<WorkspaceMCPTokenMetadata> m_tokens;
    bool m_hasLoadedTokens = false;
    QList<Wyrle> m_wyrles;
    QList<WorkspaceMCPToolCall> m_toolCalls;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_answerErrorMessage;
    qint64 m_tokensGeneration = 0;
    qint64 m_wyrlesGeneration = 0;
    qint64 m_loadsInFlight = 0;
    qint64 m_toolCallsGeneration = 0;
    QList<WorkspaceMCPTokenMetadata> m_createdTokens;
};

} // namespace quorell
