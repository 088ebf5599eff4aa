#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAppExport.h"
#include "models/assets/AssetExternalShare.h"
#include "models/assets/AssetFile.h"
#include "models/assets/AssetRelation.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class AssetLibraryLoading;
class NotificationBus;

// The detail pane of one asset: its files, relations, external share links
// and app exports, each with an error line of its own, and the revocation of
// links. An asset shown again in the same state loads nothing; every load
// carries a fresh identifier and a result that comes back after a newer load
// of its kind started is dropped. Main thread only.
class AssetDetailViewModel final : public QObject
{
    Q_OBJECT

public:
    static const QString sharesLoadFailedText;
    static const QString appExportsLoadFailedText;
    static const QString revokeFailedText;

    AssetDetailViewModel(AssetLibraryLoading &service, NotificationBus &bus, QObject *parent = nullptr);
    ~AssetDetailViewModel() override;

    enum class Field {
        files,
        relations,
        isLoading,
        errorMessage,
        filesErrorMessage,
        relationsErrorMessage,
        shares,
        sharesErrorMessage,
        revokingShareIds,
        appExports,
        appExportsErrorMessage,
    };

    const QList<AssetFile> &files() const { return m_files; }
    const QList<AssetRelation> &relations() const { return m_relations; }
    bool isLoading() const { return m_isLoading; }
    // The file list's error, else the relation list's.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &filesErrorMessage() const { return m_filesErrorMessage; }
    const std::optional<QString> &relationsErrorMessage() const { return m_relationsErrorMessage; }
    const QList<AssetExternalShare> &shares() const { return m_shares; }
    const std::optional<QString> &sharesErrorMessage() const { return m_sharesErrorMessage; }
    const QSet<QString> &revokingShareIds() const { return m_revokingShareIds; }
    const QList<AssetAppExport> &appExports() const { return m_appExports; }
    const std::optional<QString> &appExportsErrorMessage() const { return m_appExportsErrorMessage; }
    // The files without thumbnails, in their order.
    QList<AssetFile> visibleFiles() const;

    // Files and relations, then the links and the exports; nothing when the
    // asset is in the state the pane last loaded, unless forced. A cancelled
    // load shows no error and leaves the asset to be loaded again.
    QCoro::Task<void> load(Asset asset, bool force, CancellationToken token = {});
    QCoro::Task<void> loadShares(Asset asset, CancellationToken token = {});
    QCoro::Task<void> loadAppExports(Asset asset, CancellationToken token = {});
    // Sent for accountUserId only; true when the link was revoked.
    QCoro::Task<bool> revoke(AssetExternalShare share, Asset asset, QString accountUserId);

Q_SIGNALS:
    void changed(AssetDetailViewModel::Field field);

private:
    FieldNotifier<AssetDetailViewModel, Field> m_notifier{*this, &AssetDetailViewModel::changed};
    AssetLibraryLoading &m_service;
    NotificationBus &m_bus;

    QList<AssetFile> m_files;
    QList<AssetRelation> m_relations;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_filesErrorMessage;
    std::optional<QString> m_relationsErrorMessage;
    QList<AssetExternalShare> m_shares;
    std::optional<QString> m_sharesErrorMessage;
    QSet<QString> m_revokingShareIds;
    QList<AssetAppExport> m_appExports;
    std::optional<QString> m_appExportsErrorMessage;

    std::optional<AssetDetailRevision> m_loadedRevision;
    std::optional<QUuid> m_currentLoadId;
    std::optional<QUuid> m_currentSharesLoadId;
    std::optional<QUuid> m_currentAppExportsLoadId;
    TaskGroup m_tasks;
};

} // namespace quorell
