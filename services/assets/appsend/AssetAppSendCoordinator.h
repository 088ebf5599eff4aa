#pragma once

#include "api/assets/AssetAppSendRecords.h"
#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetSendDestination.h"
#include "models/assets/Deck.h"
#include "models/workspace/WyrleAppBinding.h"
#include "services/assets/AssetFileLoading.h"
#include "services/assets/appsend/AssetAppSendRules.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class NotificationBus;
struct AssetFile;
struct NotionPageList;
struct SlackDraftResult;

// One send of an asset to a connected app (Notion, Google Docs, Google
// Slides, or Slack through a draft approved at once), for the user of the
// content its sheet opened in, and going with that content. load prepares the content and the places it can go;
// send sends it. Each prepared request keeps its idempotency key for the
// coordinator's life, so a retry repeats the same request and never makes a
// second copy. A result that arrives for a cancelled task, a newer load or a
// newer attempt changes nothing. Main thread only; the
// sheet owns it, and a coroutine that resumes after it went changes nothing.
class AssetAppSendCoordinator final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        phase,
        markdown,
        parentPages,
        morePagesShared,
        parentPageId,
        channels,
        channelId,
        postsTitleOnly,
        deckSlides,
    };
    Q_ENUM(Field)

    // Where the flow stands; equal by kind and payload.
    struct Phase
    {
        enum class Kind { loading, ready, loadFailed, sending, sent, failed, unknown };

        Kind kind{Kind::loading};
        // Of loadFailed and failed: why, as the sheet shows it.
        QString reason{};
        // Of sent: the created item's address, when the backend gave one.
        std::optional<QUrl> externalURL{};

        static Phase loading() { return {}; }
        static Phase ready() { return {Kind::ready, {}, {}}; }
        static Phase loadFailed(QString why) { return {Kind::loadFailed, std::move(why), {}}; }
        static Phase sending() { return {Kind::sending, {}, {}}; }
        static Phase sent(std::optional<QUrl> url) { return {Kind::sent, {}, std::move(url)}; }
        static Phase failed(QString why) { return {Kind::failed, std::move(why), {}}; }
        static Phase unknown() { return {Kind::unknown, {}, {}}; }

        friend bool operator==(const Phase &, const Phase &) = default;
    };

    // A Notion page or a Slack channel offered; identified by id.
    struct ParentPage
    {
        QString id{};
        QString title{};

        friend bool operator==(const ParentPage &, const ParentPage &) = default;
    };

    using NotionPagesLoading = std::function<QCoro::Task<NotionPageList>(QString wyrleId, QString connectedAccountId,
        CancellationToken token)>;
    using AppSending = std::function<QCoro::Task<AssetsAPI::AppSendResult>(QString assetId,
        AssetsAPI::AppSendRequest request, QUuid idempotencyKey, QString accountUserID, CancellationToken token)>;
    using SlackDraftCreating = std::function<QCoro::Task<AssetsAPI::SlackDraftAnswer>(QString assetId,
        AssetsAPI::SlackDraftRequest request, QUuid idempotencyKey, QString accountUserID, CancellationToken token)>;
    using SlackDraftApproving =
        std::function<QCoro::Task<SlackDraftResult>(QString draftId, QString accountUserID, CancellationToken token)>;

    struct Dependencies
    {
        AssetFileLoading::LoadFiles loadFiles;
        AssetFileLoading::DownloadFile downloadFile;
        // The Notion pages the binding's account shares.
        NotionPagesLoading loadNotionPages;
        AppSending send;
        SlackDraftCreating createSlackDraft;
        SlackDraftApproving approveSlackDraft;
        // Where a confirmed send posts AssetAppExportsDidChange.
        NotificationBus &notifications;
    };

    // The backend through client (the download and the sends bound to the
    // account given), and the bus.
    static Dependencies live(APIClient &client, NotificationBus &notifications);

    AssetAppSendCoordinator(Asset asset, AssetSendDestination destination, WyrleAppBinding binding, QString wyrleId,
        QString accountUserID, Dependencies dependencies, QObject *parent = nullptr);

    const Phase &phase() const { return m_phase; }
    // What will be sent; the sheet may edit it.
    const QString &markdown() const { return m_markdown; }
    // Notion pages offered as the new page's parent.
    const QList<ParentPage> &parentPages() const { return m_parentPages; }
    // The Notion workspace shares more pages than parentPages holds.
    bool morePagesShared() const { return m_morePagesShared; }
    const std::optional<QString> &parentPageId() const { return m_parentPageId; }
    // Slack channels offered, each titled "#" + its name.
    const QList<ParentPage> &channels() const { return m_channels; }
    const std::optional<QString> &channelId() const { return m_channelId; }
    // Slack receives only the asset's title.
    bool postsTitleOnly() const { return m_postsTitleOnly; }
    // The deck's slides, for Google Slides.
    const QList<Deck::Slide> &deckSlides() const { return m_deckSlides; }
    // A prepared request went to the backend: a retry sends it again, to the
    // same page or channel.
    bool requestSent() const { return m_requestSent; }

    const Asset &asset() const { return m_asset; }
    AssetSendDestination destination() const { return m_destination; }
    const WyrleAppBinding &binding() const { return m_binding; }
    const QString &wyrleId() const { return m_wyrleId; }
    const QString &accountUserID() const { return m_accountUserID; }

    // What the sheet writes between load and send.
    void setMarkdown(const QString &markdown);
    void setParentPageId(const std::optional<QString> &parentPageId);
    void setChannelId(const std::optional<QString> &channelId);

    // The sheet went away: a send still in flight no longer counts as
    // current and changes nothing when it ends.
    void forgetAttempt() { m_attemptId.reset(); }

    // Ready or failed, with the destination's choice made: a channel for
    // Slack, a parent page for Notion, nothing more for Google. False for a
    // destination that is no app.
    bool canSend() const;

    // Prepares the content and the choices; a new call starts over and
    // supersedes the one before. Never throws.
    QCoro::Task<void> load(CancellationToken token = {});
    // Sends the current content to the chosen place; Slack goes through
    // sendSlackDraft. Does nothing unless canSend. Never throws.
    QCoro::Task<void> send(CancellationToken token = {});
    // Makes a Slack draft of the content for the chosen channel and approves
    // it at once. Does nothing unless canSend and a channel is chosen. A
    // draft finished for good releases its key, so the next try makes a new
    // one. Never throws.
    QCoro::Task<void> sendSlackDraft(CancellationToken token = {});

Q_SIGNALS:
    void changed(AssetAppSendCoordinator::Field field);

private:
    FieldNotifier<AssetAppSendCoordinator, Field> m_notifier{*this, &AssetAppSendCoordinator::changed};
    using PreparedAppSend = appsend::PreparedSend<AssetsAPI::AppSendRequest>;
    using PreparedDraft = appsend::PreparedSend<AssetsAPI::SlackDraftRequest>;

    // The run is still the newest of its kind and its task goes on.
    bool isCurrentLoad(quint64 loadId, const CancellationToken &token) const;
    bool isCurrentAttempt(const QUuid &attemptId, const CancellationToken &token) const;

    // The content of one downloaded file, checked against its checksum, or a
    // load failure set (or nothing set when the load is no longer current).
    QCoro::Task<std::optional<QByteArray>> downloadChecked(AssetFile file, quint64 loadId, CancellationToken token);
    QCoro::Task<void> loadDeckSource(QList<AssetFile> files, quint64 loadId, CancellationToken token);
    QCoro::Task<void> loadContent(QList<AssetFile> files, quint64 loadId, CancellationToken token);
    QCoro::Task<void> finishLoading(QList<AssetFile> files, quint64 loadId, CancellationToken token);
    // True once the pages are offered while the load is current.
    QCoro::Task<bool> loadParentPages(quint64 loadId, CancellationToken token);
    void reviewFiles(const QList<AssetFile> &files);
    void offerChannels();
    void offerParentPages(const QList<ParentPage> &pages, bool more);
    void useTitleOnly();
    void failLoad(const QString &reason, quint64 loadId, const CancellationToken &token);

    // The end of a send attempt that failed, or the outcome of a Slack draft.
    void failSend(const std::exception_ptr &error);
    void settleSlackResult(const SlackDraftResult &result);
    void forgetDraft();
    void postAppExportsDidChange();

    void setPhase(const Phase &phase) { m_notifier.assign(m_phase, phase, Field::phase); }

    const Asset m_asset;
    const AssetSendDestination m_destination;
    const WyrleAppBinding m_binding;
    const QString m_wyrleId;
    const QString m_accountUserID;
    Dependencies m_deps;

    Phase m_phase;
    QString m_markdown;
    QList<ParentPage> m_parentPages;
    bool m_morePagesShared = false;
    std::optional<QString> m_parentPageId;
    QList<ParentPage> m_channels;
    std::optional<QString> m_channelId;
    bool m_postsTitleOnly = false;
    QList<Deck::Slide> m_deckSlides;

    // Every file of the asset as listed, thumbnails left out; sent with every request.
    QList<AssetsAPI::AppSendRequest::File> m_reviewedFiles;
    // The file whose text became the content; none for a brief or the title.
    std::optional<QString> m_contentFileId;
    std::optional<PreparedAppSend> m_prepared;
    std::optional<PreparedDraft> m_preparedDraft;
    // A prepared request went to the backend at least once.
    bool m_requestSent = false;
    std::optional<QUuid> m_attemptId;
    quint64 m_loadId = 0;
};

} // namespace quorell
