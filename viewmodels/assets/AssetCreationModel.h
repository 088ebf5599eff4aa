#pragma once

#include "api/assets/AssetLargeFileUpload.h"
#include "api/assets/AssetRequests.h"
#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetUploadCapabilities.h"
#include "models/workspace/Thread.h"
#include "services/account/AccountHandle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AssetCreationUploads;
class AssetLibraryLoading;
class Clock;

// The screen logic of the sheet that makes a new asset in a wyrle: the form,
// the file choice with its size limits, and a run that creates the asset once
// and stores its file, in one request for a small file or through a resumable
// upload session for a large one. When the upload fails after the asset
// exists, the next run only uploads into it ("Retry Upload"). Runs act only
// for the account signed in when the model was made. Main thread only.
class AssetCreationModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        title,
        assetType,
        custody,
        assetDescription,
        threads,
        selectedThreadId,
        isLoadingThreads,
        selectedFile,
        largeUploadKey,
        uploadProgress,
        isUploadingLarge,
        isAborting,
        lastSessionId,
        capabilities,
        createdAsset,
        phase,
        errorMessage,
        keyVerification,
    };

    struct Inputs
    {
        QString wyrleId{};
        // Every wyrle but the user's default one asks for a thread.
        bool needsThread = true;
        // The page's attempt of creating an asset; none sends no analytics.
        std::optional<FeatureAttempt> attempt{};
        // The created asset, once its file is stored.
        std::function<void(const Asset &)> onCreated = [](const Asset &) {};
    };

    struct Dependencies
    {
        AssetLibraryLoading &service;
        // The create, upload and abort requests; must outlive the model.
        AssetCreationUploads &uploads;
        // The wyrle's threads, archived ones left out, from the thread list cache.
        std::function<QCoro::Task<QList<Thread>>(QString wyrleId, CancellationToken token)> listThreads;
        // Whether this device's account key is verified.
        std::function<bool()> isKeyVerified;
        // The account the sheet was opened in: the only one a run acts for,
        // and only while its session lasts.
        AccountHandle account;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
    };

    // The file part of the form.
    struct FileFooter
    {
        QString text{};
        // The chosen file is above what its type can hold.
        bool isError = false;
    };

    AssetCreationModel(Dependencies dependencies, Inputs inputs, QObject *parent = nullptr);
    // Tears down: a running submit is cancelled and a remembered session aborted.
    ~AssetCreationModel() override;

    bool needsThread() const { return m_inputs.needsThread; }
    const QString &title() const { return m_title; }
    const AssetType &assetType() const { return m_assetType; }
    AssetCustody custody() const { return m_custody; }
    const QString &assetDescription() const { return m_assetDescription; }
    const QList<Thread> &threads() const { return m_threads; }
    const QString &selectedThreadId() const { return m_selectedThreadId; }
    bool isLoadingThreads() const { return m_isLoadingThreads; }
    const std::optional<QString> &selectedFileName() const { return m_selectedFileName; }
    const QString &selectedMimeType() const { return m_selectedMimeType; }
    qint64 selectedFileSize() const { return m_selectedFileSize; }
    bool hasSmallFile() const { return m_selectedFileData.has_value(); }
    // The chosen file's path when it goes through an upload session.
    const std::optional<QString> &selectedLargeFile() const { return m_selectedLargeFile; }
    const QString &largeUploadKey() const { return m_largeUploadKey; }
    const std::optional<AssetUploadProgress> &uploadProgress() const { return m_uploadProgress; }
    bool isUploadingLarge() const { return m_isUploadingLarge; }
    bool isAborting() const { return m_isAborting; }
    const std::optional<QString> &lastSessionId() const { return m_lastSessionId; }
    const AssetUploadCapabilities &capabilities() const { return m_capabilities; }
    const std::optional<Asset> &createdAsset() const { return m_createdAsset; }
    ActionPhase phase() const { return m_phase; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The running or last submit.
    const TaskHandle &submitTask() const { return m_submitTask; }

    // The most a file of this MIME type may hold with the chosen type.
    qint64 uploadLimit(const QString &mimeType) const;
    bool canSubmit() const;
    // "Create", or "Retry Upload" once the asset exists.
    QString confirmTitle() const;
    // The confirmation button: canSubmit, and nothing running or failing.
    bool canConfirm() const { return canSubmit() && m_phase == ActionPhase::idle; }
    // "Cancel", "Choose File…" and closing the sheet by hand.
    bool canLeave() const { return m_phase != ActionPhase::working; }
    // The details and thread sections: locked once the asset exists.
    bool detailsEditable() const { return !m_createdAsset.has_value(); }
    bool showsRetryNote() const { return m_createdAsset && m_phase != ActionPhase::working; }
    QString custodyFooter() const;
    FileFooter fileFooter() const;

    // The sheet appeared: the threads and the upload limits load.
    void shown();
    void setTitle(const QString &title);
    void setAssetType(const AssetType &type);
    void setCustody(AssetCustody custody);
    void setAssetDescription(const QString &description);
    void setSelectedThreadId(const QString &threadId);
    // The account key's status may have changed.
    void keyVerificationChanged();
    // The file dialog's answer: the chosen paths, none when cancelled.
    void importFile(const QStringList &paths);
    // "Create" or "Retry Upload": a new run, the old handle replaced.
    void startSubmit();
    // "Cancel Upload".
    void cancelUpload();
    // "Cancel": the remembered session goes, then the sheet closes.
    void cancelAndClose();
    // The sheet went: a running submit is cancelled, the remembered session aborted.
    void tearDown();

Q_SIGNALS:
    void changed(quorell::AssetCreationModel::Field field);
    void dismissRequested();

private:
    // What one run takes when it starts and keeps to its end.
    struct Run
    {
        Dependencies deps;
        std::function<void(const Asset &)> onCreated;
        CreateAssetRequest request;
        QString fileName;
        std::optional<QByteArray> smallContent;
        std::optional<QString> largeFile;
        QString mimeType;
        QString uploadKey;
        QString userId;
        std::optional<FeatureAttempt> attempt;
    };

    QCoro::Task<void> loadThreads(CancellationToken token);
    QCoro::Task<void> loadCapabilities(CancellationToken token);
    // The small file's whole content; none, with the error line set, when it
    // can't be read or outgrew the single upload.
    std::optional<QByteArray> readSmallFile(const QString &path);

    static QCoro::Task<void> submit(QPointer<AssetCreationModel> self, Run run, CancellationToken token);
    static QCoro::Task<void> uploadSmallFile(QPointer<AssetCreationModel> self, Run run, Asset asset,
        CancellationToken token);
    static QCoro::Task<void> uploadLargeFile(QPointer<AssetCreationModel> self, Run run, Asset asset,
        CancellationToken token);
    void applyUploadProgress(const AssetUploadProgress &progress, const QUuid &attempt);
    void endLargeUpload(const QUuid &attempt);
    // Whether the model is there and the run's account still signed in; when
    // another account took over, the phase is set idle and nothing more applies.
    static bool isCurrentRun(const QPointer<AssetCreationModel> &self, const Run &run);
    // The run's committed attempt leaves the open attempts without an outcome.
    static void forgetRunAttempt(const Run &run);
    static void completeSubmission(QPointer<AssetCreationModel> self, const Run &run, const Asset &asset);
    static void failSubmission(QPointer<AssetCreationModel> self, const Run &run, std::exception_ptr error,
        const CancellationToken &token);
    void abortCancelledUpload(QString assetId, QString sessionId, QString owner);
    void discardLastSession();
    void setPhase(ActionPhase phase);
    void setError(std::optional<QString> message);

    Dependencies m_deps;
    Inputs m_inputs;
    QString m_title;
    AssetType m_assetType;
    AssetCustody m_custody = AssetCustody::serverBlind;
    QString m_assetDescription;
    QList<Thread> m_threads;
    QString m_selectedThreadId;
    bool m_isLoadingThreads = false;
    std::optional<QString> m_selectedFileName;
    QString m_selectedMimeType;
    std::optional<QByteArray> m_selectedFileData;
    std::optional<QString> m_selectedLargeFile;
    qint64 m_selectedFileSize = 0;
    QString m_largeUploadKey;
    std::optional<AssetUploadProgress> m_uploadProgress;
    bool m_isUploadingLarge = false;
    std::optional<QString> m_uploadOwner;
    bool m_isAborting = false;
    std::optional<QString> m_lastSessionId;
    std::optional<QUuid> m_uploadAttempt;
    TaskHandle m_submitTask;
    TaskHandle m_threadsTask;
    TaskHandle m_capabilitiesTask;
    TaskHandle m_flashTask;
    AssetUploadCapabilities m_capabilities;
    std::optional<Asset> m_createdAsset;
    ActionPhase m_phase = ActionPhase::idle;
    std::optional<QString> m_errorMessage;
    bool m_tornDown = false;
    FieldNotifier<AssetCreationModel, Field> m_notifier{*this, &AssetCreationModel::changed};
};

} // namespace quorell
