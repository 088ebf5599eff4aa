#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetSendDestination.h"
#include "models/assets/ImplementationBrief.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AssetDetailViewModel;
class AssetLibraryLoading;
class Clock;
class NotificationBus;

// Where a detail pane stands: the library's inspector column, or the full pane.
enum class AssetDetailStyle { full, inspector };

// What the owner of a detail pane hands it; the pane never changes them.
struct AssetDetailInputs
{
    Asset asset{};
    AssetDisplayState displayState{};
    AssetAvailability availability{};
    QList<AssetAction> primaryActions{};
    QList<AssetAction> overflowActions{};
    QList<AssetUnavailableApp> unavailableApps{};
    // The owner is working on this asset: the action bar is disabled.
    bool isBusy = false;
    bool threadWasDeleted = false;
    bool onlyOwnerCanRead = false;
    AssetDetailStyle style = AssetDetailStyle::inspector;
    // Runs an action in the owner; true when it succeeded.
    std::function<QCoro::Task<bool>(AssetAction action)> onAction{};
    // Empty: the thread's title is plain text.
    std::function<void(const QString &threadId)> onOpenThread{};
    std::function<void(const AssetFile &file)> onOpenFile{};

    // Everything but the callbacks.
    bool sameValues(const AssetDetailInputs &other) const;
};

// "Design Mockup · Approved · version 3 of 5": the type in words, the state's
// label and, with a version number, the version.
QString assetDetailHeaderSubtitle(const Asset &asset, const AssetDisplayState &displayState);

// The send destination that makes copies in the app.
AssetSendDestination assetAppExportDestination(AssetAppExportApp app);

// The state of one asset's detail pane besides what its detail model loads:
// the load of that model while the pane is shown, the brief read out of the
// asset, the phases of the action bar and the one way the pane runs an
// action, the link whose revoking waits for confirmation, the reloads the
// change notices ask for, and what is announced when links or app copies
// change. One pane per asset: a pane for another asset is a new model.
// Main thread only.
class AssetDetailPaneModel final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        AssetLibraryLoading &service;
        NotificationBus &bus;
        AccessibilityAnnouncer &announcer;
        // The two seconds an action's outcome shows.
        Clock &clock;
        // The identity-service user of the content the pane is made in, which
        // goes with its account.
        QString accountId;
    };

    enum class Field { inputs, brief, phases, shareToRevoke, isShown };

    static const QString outOfDateLinkText;
    static const QString linkRevokedText;

    AssetDetailPaneModel(Services services, AssetDetailInputs inputs, QObject *parent = nullptr);
    ~AssetDetailPaneModel() override;

    const AssetDetailInputs &inputs() const { return m_inputs; }
    // The owner's new values for the same asset; a new revision of the asset
    // restarts the load while the pane is shown.
    void setInputs(AssetDetailInputs inputs);
    AssetDetailViewModel &detail() const { return *m_detail; }
    // A full pane of an implementation brief is the brief page, not the form.
    bool showsBriefPage() const;
    QString headerSubtitle() const { return assetDetailHeaderSubtitle(m_inputs.asset, m_inputs.displayState); }

    // The pane comes on screen (the load starts) and leaves it (the load is
    // cancelled; started reloads and revokes finish unannounced).
    void shown();
    void hidden();
    bool isShown() const { return m_isShown; }
    const std::optional<TaskHandle> &loadTask() const { return m_loadTask; }

    // The brief the load read; its asset's id stays absent until it was read.
    const std::optional<ImplementationBrief> &decodedBrief() const { return m_decodedBrief; }
    bool briefDecodeFailed() const { return m_briefDecodeFailed; }
    const std::optional<QString> &decodedBriefAssetId() const { return m_decodedBriefAssetId; }

    // The action bar.
    ActionPhase phase(const AssetAction &action) const;
    // The non-send primary actions, and those whose outcome still shows
    // though the owner no longer offers them, each in the place its control
    // had when it was pressed (after the buttons, for one chosen from More):
    // what the person pressed stays under the pointer while its outcome shows.
    QList<AssetAction> buttonActions() const;
    // The first busy or showing phase of the overflow actions.
    ActionPhase overflowPhase() const;
    bool isButtonDisabled(const AssetAction &action) const;
    bool showsSendTo() const;
    bool showsMore() const;
    bool isMoreDisabled() const;
    // Runs an action through the owner, later on the main thread; a status
    // change shows working, then its outcome for two seconds. Never cancelled
    // by the pane.
    TaskHandle perform(const AssetAction &action);

    // Revoking a link: asked for, then confirmed or dismissed. Confirming
    // starts the revoke unless nobody is signed in.
    const std::optional<AssetExternalShare> &shareToRevoke() const { return m_shareToRevoke; }
    void requestRevoke(const AssetExternalShare &share);
    void dismissRevoke();
    std::optional<TaskHandle> confirmRevoke();

    // The sections' "Try Again" and the change notices: reloads that run to
    // their end whatever becomes of the pane.
    TaskHandle reload();
    TaskHandle reloadShares();
    TaskHandle reloadAppExports();

Q_SIGNALS:
    void changed(AssetDetailPaneModel::Field field);

private:
    struct PhaseEntry
    {
        AssetAction action;
        ActionPhase phase = ActionPhase::idle;
        // Raised by each perform of the action; an older one leaves it alone.
        quint64 generation = 0;
        // Its place among the buttons when it was pressed.
        qsizetype place = 0;
    };

    void startLoad();
    void readBrief();
    void setPhase(const AssetAction &action, ActionPhase phase, quint64 generation);
    QCoro::Task<void> runAction(AssetAction action);
    void announceLinkChanges();
    void announceAppCopyChanges();

    FieldNotifier<AssetDetailPaneModel, Field> m_notifier{*this, &AssetDetailPaneModel::changed};
    Services m_services;
    AssetDetailInputs m_inputs;
    // Shared with the reloads and revokes still running after the pane went.
    std::shared_ptr<AssetDetailViewModel> m_detail;

    std::optional<ImplementationBrief> m_decodedBrief;
    bool m_briefDecodeFailed = false;
    std::optional<QString> m_decodedBriefAssetId;
    QHash<QString, PhaseEntry> m_phases;
    quint64 m_phaseGeneration = 0;
    std::optional<AssetExternalShare> m_shareToRevoke;
    bool m_isShown = false;
    std::optional<TaskHandle> m_loadTask;
    // What the last announcement compared against.
    QList<AssetExternalShare> m_announcedShares;
    QList<AssetAppExport> m_announcedAppExports;
};

} // namespace quorell
