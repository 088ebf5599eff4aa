#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/providers/OverviewProviderAsk.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/shell/ReplacedAttemptCanceller.h"
#include "viewmodels/shell/ShellPaneChoice.h"
#include "viewmodels/shell/ThreadActionTarget.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AnalyticsService;
class BackendUser;
class ShellNavigator;
class ThreadMarkdownExportCoordinator;
class WorkspaceTab;
class WorkspaceTabType;
enum class SettingsPane;
struct ChatMessage;
struct ShellThreadAction;

// The logic of the shell's content column: which screen it shows, the thread
// actions started on it with their analytics attempts, and the places its
// screens' callbacks open. Opening and closing places goes through the
// navigator; changing data goes back to the owner through `Actions`. Main
// thread only.
class ShellContentModel final : public QObject
{
    Q_OBJECT

public:
    // What the owner passes in; replaced as a whole.
    struct Inputs
    {
        // The selected wyrle.
        std::optional<Wyrle> wyrle{};
        QList<Role> roles{};
        bool isLoadingRoles = false;
        QList<Thread> wyrleThreads{};
        bool isLoadingWyrleThreads = false;
        bool wyrleThreadsLoadFailed = false;
        QList<Wyrle> wyrles{};
        bool wyrlesLoadFailed = false;
        // None until loaded.
        std::optional<QList<ProviderAccount>> providerAccounts{};
        bool showsDetails = false;
        bool newTaskRequested = false;
        std::optional<QString> pendingAssetToOpen{};
        std::optional<AnalyticsEntryPoint> pendingAssetEntryPoint{};
    };

    // How the model reaches its owner and the services it may not hold.
    struct Actions
    {
        std::function<void()> onRetryWyrles;
        std::function<void()> onProviderKeyConnected;
        std::function<void(const WorkspaceTabType &, std::optional<AnalyticsEntryPoint>)> onOpenType;
        std::function<void(const ShellThreadAction &)> onThreadAction;
        std::function<void(bool)> setShowsDetails;
        std::function<void(bool)> setNewTaskRequested;
        std::function<void()> onPendingAssetToOpenConsumed;
        // Started and not awaited; a second refresh joins the first.
        std::function<void(const QString &wyrleId)> refreshThreadList;
        // Hands an app link to the app state's link handling.
        std::function<void(const QString &url, AnalyticsEntryPoint)> handleDeepLink;
        // The person's id in the backend's records in the content's session
        // (not the identity service's uid), absent until the user record is
        // read.
        const BackendUser &backendUser;
    };

    ShellContentModel(ShellNavigator &navigator, AnalyticsService &analytics, ThreadMarkdownExportCoordinator &exporter,
        Actions actions, Inputs inputs, QObject *parent = nullptr);
    ~ShellContentModel() override;

    const Inputs &inputs() const { return m_inputs; }
    // A change of the selected wyrle's id clears the thread actions.
    void setInputs(Inputs inputs);
    ShellPaneChoice choice() const;
    const Actions &actions() const { return m_actions; }
    ShellNavigator &navigator() const { return m_navigator; }
    ThreadMarkdownExportCoordinator &exporter() const { return m_exporter; }

    // --- Thread actions -----------------------------------------------------------

    const std::optional<ThreadActionTarget> &renamingThread() const { return m_renaming; }
    const std::optional<ThreadActionTarget> &deletingThread() const { return m_deleting; }
    const std::optional<ThreadActionTarget> &sharingThread() const { return m_sharing; }

    void startRename(const Thread &thread, AnalyticsEntryPoint entryPoint);
    void startDelete(const Thread &thread, AnalyticsEntryPoint entryPoint);
    void startShare(const Thread &thread, AnalyticsEntryPoint entryPoint);
    // Archive or unarchive at once, without a confirmation.
    void toggleArchive(const Thread &thread, AnalyticsEntryPoint entryPoint);
    void copyThreadMarkdown(const Thread &thread, const Wyrle &wyrle, AnalyticsEntryPoint entryPoint);
    bool canCopyMarkdown(const Thread &thread, const Wyrle &wyrle) const;
    // Commits the attempt, then hands the action on; the sheet closes after.
    void commitRename(const ThreadActionTarget &target, const QString &title);
    void commitDelete(const ThreadActionTarget &target);
    // The overview confirms its own deletes; its attempt goes on uncommitted.
    void deleteFromOverview(const ThreadActionTarget &target);
    // The sheet or confirmation closed; an uncommitted attempt is cancelled.
    void dismissRename() { setRenaming(std::nullopt); }
    void dismissDelete() { setDeleting(std::nullopt); }
    void dismissShare() { setSharing(std::nullopt); }
    void clearThreadActions();

    ThreadCommandActions threadCommandActions(const Thread &thread, const Wyrle &wyrle);
    // "Delete “<title>”?", "Untitled" without a title or target.
    QString deleteConfirmationTitle() const;
    // Chosen by the selected wyrle, not the thread's.
    QString deleteConfirmationMessage() const;
    // Where a thread can be shared as a proposal.
    QList<Wyrle> shareTargets() const;

    // --- Places the screens open ----------------------------------------------------

    // Opens a place in the selected wyrle and reports the surface.
    void openPlace(const WorkspaceTab &tab, AnalyticsEntryPoint entryPoint);
    // Then refreshes the wyrle's thread list.
    void openThreadFromOverview(const Thread &thread);
    void openTasks();
    void openAutomations();
    void openWyrleSettings();
    // From the wyrle settings page of `wyrleId`.
    void openMemory(const QString &wyrleId);
    // A task's thread opens in its own wyrle; nothing without one.
    void openTaskThread(const Thread &thread);
    // Back to the place's parent; with an entry point the new surface is reported.
    void closePlace(const WorkspaceTab &tab, std::optional<AnalyticsEntryPoint> reportedAs);
    void promoteDraftThread(const Thread &thread);
    // An empty set forgets the wyrle's entry.
    void setDraftParticipants(const QString &wyrleId, const QSet<QString> &userIds);
    void noteSettingsPathPane(std::optional<SettingsPane> pane);

    // --- The overview ---------------------------------------------------------------

    // The selected wyrle's threads, in order.
    QList<Thread> overviewThreads() const;
    // The lead card; connect only in the default wyrle.
    std::optional<OverviewProviderAsk> overviewLead() const;
    // Opens the list of AIs to connect.
    void openProviderKeys();
    // Asks; the completion opens the created thread only if nobody moved.
    std::function<void(const Thread &)> askOverview();
    void retryThreads();

    // --- Thread and assets panes ------------------------------------------------------

    // Agents the thread pane offers: the person's own in a shared wyrle.
    QList<Role> threadRoles() const;
    // Passed to the export coordinator only while this thread is on screen.
    void notePersistedMessages(const QList<ChatMessage> &messages, const QString &threadId, const QString &paneWyrleId);
    const std::optional<QString> &assetToReveal() const { return m_assetToReveal; }
    void revealAsset(const std::optional<QString> &assetId);
    // The asset the library opens on, and how it was asked for.
    std::optional<QString> initialAssetId() const;
    std::optional<AnalyticsEntryPoint> initialAssetEntryPoint() const;
    void assetRevealed(const QString &assetId);

    // What may differ: the navigator's choice, the inputs, the export's
    // state, the asset to reveal (all of them the values handed to the
    // screens), or the thread a rename, delete or share sheet is up for.
    enum class Field { navigator, inputs, exporter, assetToReveal, renamingThread, deletingThread, sharingThread };
    // The fields of the sheets, which leave the pane's values as they are.
    static constexpr FieldSet<Field> sheetFields{Field::renamingThread, Field::deletingThread, Field::sharingThread};

Q_SIGNALS:
    void changed(ShellContentModel::Field field);

private:
    void setRenaming(std::optional<ThreadActionTarget> target);
    void setDeleting(std::optional<ThreadActionTarget> target);
    void setSharing(std::optional<ThreadActionTarget> target);
    ThreadActionTarget startTarget(const Thread &thread, FeatureAction action, AnalyticsEntryPoint entryPoint);
    void openInWyrle(const WorkspaceTab &tab, const std::optional<QString> &wyrleId, AnalyticsEntryPoint entryPoint);

    FieldNotifier<ShellContentModel, Field> m_notifier{*this, &ShellContentModel::changed};
    ShellNavigator &m_navigator;
    AnalyticsService &m_analytics;
    ThreadMarkdownExportCoordinator &m_exporter;
    Actions m_actions;
    Inputs m_inputs;

    std::optional<QString> m_assetToReveal;
    std::optional<ThreadActionTarget> m_renaming;
    std::optional<ThreadActionTarget> m_deleting;
    std::optional<ThreadActionTarget> m_sharing;
    ReplacedAttemptCanceller m_renamingCanceller;
    ReplacedAttemptCanceller m_deletingCanceller;
    ReplacedAttemptCanceller m_sharingCanceller;
};

} // namespace quorell
