#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/MCPServer.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class MCPServerManaging;

// The list of the user's MCP servers behind the MCP servers page, its rows
// and its detail page. Loads may overlap with each other and with removals:
// only the newest load that saw no removal publishes its list, and the
// spinner stays on until the last load in flight ends. Every failure ends in
// one sentence of errorMessage or a false result. Main thread only; requests
// still in flight are cancelled when the model goes.
class MCPServerManagementViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { servers, isLoading, errorMessage };
    Q_ENUM(Field)

    explicit MCPServerManagementViewModel(MCPServerManaging &manager, QObject *parent = nullptr);
    ~MCPServerManagementViewModel() override;

    // As last loaded, minus the servers removed since.
    const QList<MCPServer> &servers() const { return m_servers; }
    // Some load is in flight; true from creation until the first load ends.
    bool isLoading() const { return m_isLoading; }
    // The one error sentence the page shows; only a successful load clears it.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The page's alert closed, however.
    void clearErrorMessage();

    QCoro::Task<void> load();
    // Whether the server answered its test with "ok"; the list is reloaded
    // either way and the caller shows the outcome.
    QCoro::Task<bool> test(MCPServer server);
    // Shows a server the add form just created and checks it, with a
    // sentence when the check could not be made.
    QCoro::Task<void> didAdd(MCPServer server);
    // Deletes the server and drops it from the list without a reload; false
    // (and a sentence) when the backend refused.
    QCoro::Task<bool> remove(MCPServer server);

Q_SIGNALS:
    void changed(MCPServerManagementViewModel::Field field);

private:
    MCPServerManaging &m_manager;
    CancellationSource m_requests;

    FieldNotifier<MCPServerManagementViewModel, Field> m_notifier{*this, &MCPServerManagementViewModel::changed};
    QList<MCPServer> m_servers;
    bool m_isLoading = true;
    std::optional<QString> m_errorMessage;
    // Raised by every load; a load publishes only while it holds the newest.
    qint64 m_loadGeneration = 0;
    // Raised by every successful removal, which a load in flight must not undo.
    qint64 m_listMutationGeneration = 0;
    qint64 m_loadsInFlight = 0;
};

} // namespace quorell
