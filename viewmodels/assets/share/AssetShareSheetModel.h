#pragma once

#include "base/async/TaskHandle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "services/assets/sharing/AssetShareCoordinator.h"
#include "viewmodels/assets/AssetSheetRequests.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class Clipboard;
struct AssetFile;

// The logic of the sheet that makes an external share link for chosen files
// of one asset, over the one coordinator of the presentation: it loads the
// files when first shown, locks the choices once a create went out, runs
// "Create Link" with the presenter's analytics attempt, copies the link to
// the clipboard and speaks each new outcome. The link lives only in the
// coordinator's phase: it is never logged, spoken, reported or stored. The
// create and "Try Again" tasks hold the coordinator and outlive the sheet;
// once it went away their results apply nowhere. Main thread only.
class AssetShareSheetModel final : public QObject
{
    Q_OBJECT

public:
    using Coordinator = AssetShareCoordinator;

    struct Services
    {
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        Clipboard &clipboard;
    };

    static const QString loadingText;
    static const QString loadFailedText;
    static const QString noFilesText;
    static const QString sourceFooter;
    static const QString filesFooter;
    static const QString disclosureText;
    static const QString custodyText;
    static const QString createdAnnouncement;
    static const QString copiedAnnouncement;

    AssetShareSheetModel(AssetShareSheetRequest request, std::shared_ptr<Coordinator> coordinator, Services services,
        QObject *parent = nullptr);
    ~AssetShareSheetModel() override;

    // --- what the sheet reads
    const AssetShareSheetRequest &request() const { return m_request; }
    const Coordinator &coordinator() const { return *m_coordinator; }
    // Once the create went out, and while creating or created.
    bool areChoicesLocked() const;
    bool isCreating() const;
    // Escape and the window's close: not while creating, nor once created
    // (then only "Done" closes it).
    bool canDismissInteractively() const;
    // The link was copied at least once.
    bool isCopied() const { return m_copied; }

    // --- texts
    // The type in words, then " · Approved".
    static QString sourceCaption(const Asset &asset);
    static QString sizeText(const AssetFile &file);
    static QString largeFileLine(const AssetFile &file);
    // The Files footer for the count chosen, and whether it is the limit's
    // warning (shown in the error ink).
    static QString filesFooterText(qsizetype selectedCount);
    static bool isOverFileLimit(qsizetype selectedCount);
    // The warning while downloads are off; none when no chosen file needs them.
    static std::optional<QString> noPreviewWarning(const QList<AssetFile> &files);
    static QString createdFooter(const QDateTime &expiresAt);

    // --- intents
    // The first appearance loads the files, and so does one after a hide
    // stopped that load; others do nothing.
    void appear();
    // The sheet hid: its load stops.
    void stopLoading();
    // The sheet went away: the load stops, and a create in flight applies
    // nothing more.
    void disappear();
    // "Try Again" after a failed file list.
    void retry();
    void setIncluded(const AssetFile &file, bool included);
    void setExpiry(AssetShareExpiry expiry);
    void setAllowDownload(bool allowDownload);
    // "Create Link": commits the attempt and makes the link.
    void create();
    // "Copy Link": the link on the clipboard, announced.
    void copyLink();

Q_SIGNALS:
    // Something the sheet reads changed.
    void changed();

private:
    static QCoro::Task<void> createTask(std::shared_ptr<Coordinator> coordinator,
        std::reference_wrapper<AnalyticsService> analytics, FeatureAttempt attempt);
    void coordinatorChanged(AssetShareCoordinator::Field field);

    const AssetShareSheetRequest m_request;
    std::shared_ptr<Coordinator> m_coordinator;
    Services m_services;
    std::optional<TaskHandle> m_load;
    bool m_copied{false};
};

} // namespace quorell
