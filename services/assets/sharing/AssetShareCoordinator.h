#pragma once

#include "api/assets/ExternalShareRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetShareExpiry.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/sharing/AssetSharePhase.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class NotificationBus;

// Runs the sheet that publishes an external share link for chosen files of
// one asset, for the account whose content opened the sheet. The chosen files
// are sealed on this device under a fresh share key (ExternalShareSealing.h);
// the backend gets the sealed copy, a sealed manifest and a grant secret, and
// the key travels only in the link's fragment (ExternalShareLink.h). A failed
// run keeps its preparation, so a retry sends the same share again (same
// idempotency key, body and sealed files) and uploads only what the backend
// still lacks. One presentation, at most one link. The sheet goes with its
// account's content and the coordinator with it. Main thread only; a result
// that arrives after that, for a newer run or a cancelled task changes
// nothing.
class AssetShareCoordinator final : public QObject
{
    Q_OBJECT

public:
    // The published fields, each reported through changed() once per change.
    enum class Field { files, largeFiles, selectedFileIds, expiry, allowDownload, phase };
    Q_ENUM(Field)

    using Phase = AssetSharePhase;

    // The most files one link holds.
    static constexpr qsizetype maxFileCount = 20;

    // What a preparation was made for.
    struct Choices
    {
        // Chosen shareable files in list order; the order is part of equality.
        QStringList fileIds{};
        AssetShareExpiry expiry = AssetShareExpiry::sevenDays;
        bool allowDownload = true;

        friend bool operator==(const Choices &, const Choices &) = default;
    };

    // The encrypted copy and create body of one preparation. Move-only: the
    // grant secret's text in the body is wiped with it, and the keys wipe
    // themselves.
    struct Prepared
    {
        Prepared(Choices choices, QUuid idempotencyKey, SymmetricKey grantSecret, SymmetricKey key,
            AssetsAPI::CreateExternalShareRequest request, QList<QByteArray> sealedFiles);
        Prepared(Prepared &&) = default;
        Prepared &operator=(Prepared &&) = delete;
        ~Prepared();

        Choices choices;
        // The create request's "Idempotency-Key".
        QUuid idempotencyKey;
        // 32 random bytes, drawn as a second key so that they are wiped alike;
        // sent in the create body and repeated in the link.
        SymmetricKey grantSecret;
        // Seals the copy; never sent to the backend.
        SymmetricKey key;
        AssetsAPI::CreateExternalShareRequest request;
        // One box per chosen file; index = position.
        QList<QByteArray> sealedFiles;
    };

    using CreateShare = std::function<QCoro::Task<AssetsAPI::ExternalShareDraft>(QString assetId,
        AssetsAPI::CreateExternalShareRequest request, QUuid idempotencyKey, QString accountUserID,
        CancellationToken token)>;
    using UploadSealedFile = std::function<QCoro::Task<void>(QString shareId, QString shareFileId, QByteArray sealed,
        QString accountUserID, CancellationToken token)>;
    using ActivateShare = std::function<QCoro::Task<AssetsAPI::ExternalShareActivation>(QString shareId,
        QString accountUserID, CancellationToken token)>;

    struct Dependencies
    {
        AssetFileLoading::LoadFiles loadFiles;
        // The file's plain content bytes.
        AssetFileLoading::DownloadFile downloadFile;
        // Drafts the share with its create body under the idempotency key.
        CreateShare create;
        // Puts one sealed file into a draft's slot.
        UploadSealedFile upload;
        // Makes the draft a live link.
        ActivateShare activate;
        // Wall time, for the share's expiry date.
        std::function<QDateTime()> now;
        // Told once a link was made, with the asset's id.
        std::function<void(const QString &assetId)> sharesDidChange;
    };

    // Over the account's client, bound to each call's account: the shared
    // file list and download, "POST .../external-shares", the multipart
    // upload of "sealed.bin", ".../activate", the clock, and
    // AssetExternalSharesDidChange posted on the bus.
    static Dependencies live(APIClient &client, NotificationBus &bus, const Clock &clock);

    // Starts nothing.
    AssetShareCoordinator(Asset asset, QString accountUserID, Dependencies dependencies, QObject *parent = nullptr);
    // A run in flight finds no coordinator and changes nothing; the
    // preparation's secrets are wiped.
    ~AssetShareCoordinator() override;

    // Published: files a link can hold, in list order.
    const QList<AssetFile> &files() const { return m_files; }
    // Published: files in the chunked large-file format; listed apart, never
    // put into a link.
    const QList<AssetFile> &largeFiles() const { return m_largeFiles; }
    // Published: the chosen ids.
    const QSet<QString> &selectedFileIds() const { return m_selectedFileIds; }
    // Published: how long the link lives, and whether recipients may
    // download or only preview; the sheet sets both.
    AssetShareExpiry expiry() const { return m_expiry; }
    void setExpiry(AssetShareExpiry expiry);
    bool allowDownload() const { return m_allowDownload; }
    void setAllowDownload(bool allowDownload);
    // Published: where the flow stands.
    const Phase &phase() const { return m_phase; }

    const Asset &asset() const { return m_asset; }
    const QString &accountUserID() const { return m_accountUserID; }
    // The current preparation; kept across failures, dropped on success.
    const std::optional<Prepared> &prepared() const { return m_prepared; }
    // Set just before the first create request; never cleared.
    bool isCreateSent() const { return m_createSent; }
    // The token of the latest run of create.
    const std::optional<QUuid> &attemptId() const { return m_attemptId; }
    // Forgets that token (the sheet went away): the run in flight goes on
    // but applies nothing more.
    void forgetAttempt() { m_attemptId.reset(); }

    // Fetches the file list: thumbnails dropped, large files apart, every
    // shareable file chosen. A list that arrives for another account, or
    // after a newer load began, is dropped. Never throws.
    QCoro::Task<void> load(CancellationToken token = {});

    // Chooses a file or lets it go; ignored once a create was sent and while
    // creating or created.
    void setSelected(bool selected, const AssetFile &file);

    // Whether create would start: ready or failed, 1 to 20 chosen ids, of
    // which at least one is a shareable file.
    bool canCreate() const;

    // The chosen files recipients cannot open while downloads are off: those
    // a link cannot preview. Empty while downloads are allowed.
    QList<AssetFile> filesNeedingDownload() const;

    // Makes the link: prepares (or reuses) the sealed copy, creates the share,
    // uploads the files the backend lacks, activates it and forms the link.
    // Ends created, or failed with the sheet's sentence; never throws.
    QCoro::Task<void> create(CancellationToken token = {});

    // The sentence shown for a failure of create.
    static QString failureText(const std::exception_ptr &error);

Q_SIGNALS:
    void changed(AssetShareCoordinator::Field field);

private:
    FieldNotifier<AssetShareCoordinator, Field> m_notifier{*this, &AssetShareCoordinator::changed};
    void setPhase(const Phase &phase);

    Choices currentChoices() const;
    // The sealed copy for choices (AssetSharePreparation.cpp); the download's
    // error, ShareError::fileChanged, or a sealing error.
    QCoro::Task<Prepared> prepare(Choices choices, CancellationToken token);
    // The files the sheet listed, chosen or not: files, then large files.
    QStringList reviewedFileIds() const;

    // This run still applies: its attempt and its task.
    bool isCurrent(const QUuid &attempt, const CancellationToken &token) const;

    // Create, the uploads the draft lacks, activation and the link, for the
    // stored preparation. None once the run no longer applies; throws on
    // any failure.
    QCoro::Task<std::optional<sharephase::Created>> sendShare(QUuid attempt, CancellationToken token);

    const Asset m_asset;
    const QString m_accountUserID;
    const Dependencies m_deps;

    QList<AssetFile> m_files;
    QList<AssetFile> m_largeFiles;
    QSet<QString> m_selectedFileIds;
    AssetShareExpiry m_expiry = AssetShareExpiry::sevenDays;
    bool m_allowDownload = true;
    Phase m_phase = sharephase::Loading{};

    std::optional<Prepared> m_prepared;
    bool m_createSent = false;
    std::optional<QUuid> m_attemptId;
    quint64 m_loadId = 0;
};

} // namespace quorell
