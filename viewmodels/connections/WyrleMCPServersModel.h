#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/WyrleMCPServer.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class MCPServerManager;
class WyrleMCPServerUse;
struct MCPServer;

// Behind one wyrle's MCP servers page: which of the member's servers its
// agents may use and how far. Every change is written at once, shown before
// the backend answers, put back when refused, and followed by a fresh read.
// A change outlives the page (its task holds the model); a load is dropped
// with it. A load's reply is used only when no load or change started after
// it.
class WyrleMCPServersModel final : public QObject, public std::enable_shared_from_this<WyrleMCPServersModel>
{
    Q_OBJECT

public:
    struct Dependencies
    {
        WyrleMCPServerUse &wyrleServers;
        // Tests a server once it was added and turned on.
        MCPServerManager &servers;
    };

    enum class Field { list, loadFailed, errorMessage, saving };
    Q_ENUM(Field)

    static std::shared_ptr<WyrleMCPServersModel> make(QString wyrleId, QString wyrleName, Dependencies dependencies);
    ~WyrleMCPServersModel() override;

    // "Can't connect. Test it in Settings.", "1 tool", or the count and " tools".
    static QString statusLine(const WyrleMCPServer &server);

    // Nothing until a load succeeded.
    const std::optional<WyrleMCPServers> &list() const { return m_list; }
    // Reading failed and nothing was read before.
    bool loadFailed() const { return m_loadFailed; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A change to that server is on its way; its row takes no other.
    bool isSaving(const QString &serverId) const { return m_savingServerIds.contains(serverId); }
    // The first server of the list with that id, as shown; none without.
    const WyrleMCPServer *server(const QString &serverId) const;
    // The texts under the last server; the second only while one has an access mode.
    QString footerFirstLine() const;
    std::optional<QString> footerSecondLine() const;

    // The page appeared, or "Try Again" was pressed.
    void load();
    void setOn(const WyrleMCPServer &server, bool on);
    // Nothing when mode is the one shown.
    void setAccessMode(const WyrleMCPServer &server, WyrleAppAccessMode mode);
    // The add form made a server: it is turned on here, read-only, and checked.
    void serverAdded(const MCPServer &server);
    // The page's alert closed, however.
    void alertClosed();

Q_SIGNALS:
    void changed(WyrleMCPServersModel::Field field);

private:
    WyrleMCPServersModel(QString wyrleId, QString wyrleName, Dependencies dependencies);

    using Write = std::function<QCoro::Task<void>()>;
    Write turnOnWrite(const QString &serverId) const;
    Write turnOffWrite(const QString &serverId) const;
    Write accessWrite(const QString &serverId, WyrleAppAccessMode mode) const;
    WyrleMCPServer *shownServer(const QString &serverId);
    // Shows the change in the list at once.
    void changeShown(const QString &serverId, const std::function<void(WyrleMCPServer &)> &change);
    QCoro::Task<void> performLoad();
    QCoro::Task<void> save(QString serverId, std::optional<WyrleMCPServer> previous, Write write);
    QCoro::Task<void> performServerAdded(QString serverId, QString serverName);

    QString m_wyrleId;
    QString m_wyrleName;
    Dependencies m_deps;
    std::optional<WyrleMCPServers> m_list;
    bool m_loadFailed = false;
    std::optional<QString> m_errorMessage;
    quint64 m_generation = 0;
    QSet<QString> m_savingServerIds;
    FieldNotifier<WyrleMCPServersModel, Field> m_notifier{*this, &WyrleMCPServersModel::changed};
};

} // namespace quorell
