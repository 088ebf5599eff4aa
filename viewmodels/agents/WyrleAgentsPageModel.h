#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/workspace/Members.h"
#include "models/workspace/Role.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/Binding.h"
#include "viewmodels/shell/PathRoute.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AgentModelChoices;
class AnalyticsService;
class BackendUser;
class NotificationBus;
enum class AnalyticsEntryPoint;

// The screen logic of a wyrle's agents page: its agents with the model line
// of each, the people of a shared wyrle, the add and edit forms it opens in
// sheets, and the delete behind a confirmation. Loads of one kind may
// overlap (after a delete the page reloads twice); each kind counts its
// starts and only the last-started load applies. The page lives inside one
// account's content, which goes with the account, and a load that answers
// after the page went changes nothing. Main thread only.
class WyrleAgentsPageModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field { roles, members, loadFailed, deleteFailed, adding, editing, askingDelete, deletingIds, choices };
    Q_ENUM(Field)

    struct Dependencies
    {
        // The wyrle's agents, from the role service's cache when fresh.
        std::function<QCoro::Task<QList<Role>>(QString wyrleId, CancellationToken token)> loadRoles;
        // Posts WyrleAgentsDidChange after a success.
        std::function<QCoro::Task<void>(QString roleId, CancellationToken token)> deleteRole;
        // The wyrle's members, past the cache when forced.
        std::function<QCoro::Task<QList<WyrleMember>>(QString wyrleId, bool force, CancellationToken token)> members;
        // The person of the page's account, whom the People section leaves
        // out once known; the section follows it.
        const BackendUser &backendUser;
        AnalyticsService &analytics;
        NotificationBus &notifications;
        // The page's own choices, kept for its life; a load keeps them alive.
        std::shared_ptr<AgentModelChoices> choices;
    };

    struct Inputs
    {
        Wyrle wyrle;
        // The host stack's path: the page's own moves report nothing.
        Binding<QList<PathRoute>> path;
        // A link of the host stack ("Invite another human").
        std::function<void(const PathRoute &route)> openLink;
        // An agent to open for editing once the agents have loaded.
        std::optional<QString> openingRoleId{};
        std::optional<AnalyticsEntryPoint> openingEntryPoint{};
        // Given true when the form opened for openingRoleId closed without
        // finishing, false when it finished or never opened.
        std::function<void(bool closedWithoutFinishing)> onOpenedFormClosed{};
    };

    WyrleAgentsPageModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    ~WyrleAgentsPageModel() override;

    const Wyrle &wyrle() const { return m_inputs.wyrle; }
    bool isShared() const;
    // "Agents & People" in a shared wyrle, else "Agents".
    QString navigationTitle() const;

    const QList<Role> &roles() const { return m_roles; }
    const QList<WyrleMember> &members() const { return m_members; }
    // The members without the signed-in person (everyone while signed out).
    QList<WyrleMember> otherMembers() const;
    // The model and the AI connection the agent answers with; may be empty.
    QString modelLine(const Role &role) const;
    AgentModelChoices &choices() const { return *m_deps.choices; }

    bool loadFailed() const { return m_loadFailed; }
    bool deleteFailed() const { return m_deleteFailed; }
    // The one message under the agents: the load's, else the delete's, else none.
    std::optional<QString> message() const;
    const QSet<QString> &deletingIds() const { return m_deletingIds; }

    bool adding() const { return m_adding; }
    const std::optional<Role> &editing() const { return m_editing; }
    bool editingFromLink() const { return m_editingFromLink; }
    bool formSaved() const { return m_formSaved; }

    const std::optional<Role> &deleting() const { return m_deleting; }
    const std::optional<FeatureAttempt> &deleteAttempt() const { return m_deleteAttempt; }
    bool askingDelete() const { return m_askingDelete; }
    // "Delete " and the agent's name ("this agent" without one) and "?".
    QString deleteTitle() const;
    QString deleteMessage() const;

    // On screen: the agents, their models and (shared wyrles) the members
    // load; off screen that load is cancelled and changes nothing.
    void shown();
    void hidden();

    // The loads, each applying only while it is the last started of its kind.
    QCoro::Task<bool> loadRoles(CancellationToken token = {});
    QCoro::Task<void> loadModelChoices(CancellationToken token = {});
    QCoro::Task<void> loadMembers(bool force, CancellationToken token = {});

    // "Add Agent"; a row's click and "Edit…".
    void startAdding();
    void startEditing(const Role &role);
    // A form's window first came on screen: its "surface_view".
    void formShown();
    // A form finished (saved, or deleted its agent): the agents reload.
    void formFinished();
    // The add or edit sheet closed, however it closed.
    void addFormClosed();
    void editFormClosed();

    // "Delete…", the accessibility action "Delete": opens the question with
    // its own attempt.
    void askDelete(const Role &role);
    // The question's "Delete", before it closes.
    void deleteConfirmed();
    // The question closed, after either button.
    void deleteQuestionClosed();

    // A member's row: a new thread with them; the invitation link.
    void startThread(const WyrleMember &member);
    void openPeople();

    // Whether a membership change is about this wyrle: one naming no wyrle may be.
    bool isForThisWyrle(const QString &changedWyrleId) const;

    // The loading on screen, cancelled off screen; and the work that runs to
    // its end (notifications, reloads after a form, deletes).
    TaskGroup &appearance() { return m_appearance; }
    TaskGroup &work() { return m_work; }

Q_SIGNALS:
    void changed(WyrleAgentsPageModel::Field field);

private:
    QCoro::Task<void> runAppearance(CancellationToken token);
    QCoro::Task<void> reloadAgents(CancellationToken token);
    // Runs on after the page went; touches it only while it lives.
    static QCoro::Task<void> deleteAgent(QPointer<WyrleAgentsPageModel> self, Role role,
        std::optional<FeatureAttempt> attempt, CancellationToken token);
    void openLinkedAgent();
    void logAgentsSurfaceView();
    void editSheetDismissed();
    void observeNotifications();

    Dependencies m_deps;
    Inputs m_inputs;
    QList<Role> m_roles;
    QList<WyrleMember> m_members;
    bool m_loadFailed = false;
    bool m_deleteFailed = false;
    QSet<QString> m_deletingIds;
    bool m_adding = false;
    std::optional<Role> m_editing;
    bool m_editingFromLink = false;
    bool m_formSaved = false;
    std::optional<Role> m_deleting;
    std::optional<FeatureAttempt> m_deleteAttempt;
    bool m_askingDelete = false;
    // Starts of each kind of load: a result applies only while its start is the last.
    quint64 m_roleLoads = 0;
    quint64 m_memberLoads = 0;
    ReplacedAttemptCanceller m_deleteCanceller;
    TaskGroup m_appearance;
    TaskGroup m_work;
    FieldNotifier<WyrleAgentsPageModel, Field> m_notifier{*this, &WyrleAgentsPageModel::changed};
};

} // namespace quorell
