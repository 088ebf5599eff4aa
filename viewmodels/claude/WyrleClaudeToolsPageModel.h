#pragma once

#include "base/async/TaskGroup.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/ClaudeTools.h"
#include "viewmodels/connections/ClaudeToolsModel.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class ClaudeToolsBackend;
class NotificationBus;

// The page of what Claude may use in one wyrle for one Claude account, over
// its ClaudeToolsModel: the turn-off confirmation, the error alert and the
// host entry, the reloads when shown and when the wyrle's tools changed, and
// each change with its announcement. A change outlives the page: it holds
// the tools model until it ends, and what it tells afterwards reaches no
// page. Main thread only.
class WyrleClaudeToolsPageModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { tools, turningOff, errorMessage, newHost };

    struct Dependencies
    {
        // Kept alive by the tools model for as long as it lives.
        std::shared_ptr<ClaudeToolsBackend> backend;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
    };

    WyrleClaudeToolsPageModel(QString wyrleId, QString wyrleName, QString accountId, Dependencies dependencies,
        QObject *parent = nullptr);
    // Ends the appearance load and the reloads; changes go on.
    ~WyrleClaudeToolsPageModel() override;

    const ClaudeToolsModel &tools() const { return *m_tools; }
    const QString &wyrleName() const { return m_wyrleName; }
    // The folder whose turn-off waits for confirmation.
    const std::optional<ClaudeFolder> &turningOff() const { return m_turningOff; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &newHost() const { return m_newHost; }
    // Whether a change under the key runs ("allowance", "thread:" + id, "always:" + id).
    bool isBusy(const QString &key) const;
    // Add is offered: no allowance change runs and the entry holds more than blanks.
    bool canAddHost() const;

    // Loads everything; hidden() ends that load and the reloads on changes.
    void shown();
    void hidden();
    void retryAllowance();
    void retryThreads();
    void retryAlways();
    // On is saved at once; off asks for confirmation first.
    void switchFolder(const ClaudeFolder &folder, bool on);
    void confirmTurnOff();
    void cancelTurnOff();
    void setDontAsk(bool on);
    void setDeveloperTools(bool on);
    void setNewHost(const QString &text);
    void addHost();
    void removeHost(const QString &host);
    void turnOffDontAsk(const ClaudeDontAskThread &thread);
    void removeAlways(const ClaudeStandingPermission &permission);
    void dismissError();

Q_SIGNALS:
    void changed(WyrleClaudeToolsPageModel::Field field);

private:
    using Page = QPointer<WyrleClaudeToolsPageModel>;
    using Tools = std::shared_ptr<ClaudeToolsModel>;

    template <typename Change>
    void startChange(Change change);
    void runBoolChange(std::function<QCoro::Task<bool>(ClaudeToolsModel &)> change, QString announcement);
    void showError(const QString &message);
    void announce(const QString &text);
    void reload();

    FieldNotifier<WyrleClaudeToolsPageModel, Field> m_notifier{*this, &WyrleClaudeToolsPageModel::changed};
    const QString m_wyrleId;
    const QString m_wyrleName;
    NotificationBus &m_notifications;
    AccessibilityAnnouncer &m_announcer;
    const Tools m_tools;
    std::optional<ClaudeFolder> m_turningOff;
    std::optional<QString> m_errorMessage;
    QString m_newHost;
    TaskHandle m_appearanceLoad;
    QMetaObject::Connection m_useChanges;
    // The reloads and retries, which end with the page.
    TaskGroup m_reads;
};

} // namespace quorell
