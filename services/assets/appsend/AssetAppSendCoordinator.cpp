/*
 * Prepares an asset for sending to Slack, Notion, Google Docs or Google Slides. load lists the
 * files and branches to loadDeckSource or loadContent, which settle the text; both then join in
 * finishLoading, which checks its size, offers channels or pages and sets the phase to ready. Each
 * load takes a new number in m_loadId, and after a wait its outcome counts only while that number
 * is the latest and its token is not cancelled.
 */
#include "services/assets/appsend/AssetAppSendCoordinator.h"

#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "base/text/Graphemes.h"
#include "base/text/UTF8.h"
#include "models/assets/AssetFile.h"
#include "models/assets/ImplementationBrief.h"
#include "models/workspace/NotionPageList.h"
#include "services/assets/appsend/AssetAppExportsDidChange.h"

#include <algorithm>

namespace quorell {

namespace {

// The deck a source holds; none when it is no deck.
std::optional<Deck> appSendDeckOf(const QByteArray &source)
{
    // A source that cannot be read as a deck throws; here that becomes none, so the caller can
    // show its own text.
    try {
        return Deck::fromSource(source);
    } catch (...) {
        return std::nullopt;
    }
}

// Notion pages as the sheet offers them, chosen for the wyrle or shared.
template <typename Page>
QList<AssetAppSendCoordinator::ParentPage> appSendPagesOf(const QList<Page> &pages)
{
    QList<AssetAppSendCoordinator::ParentPage> offered;
    offered.reserve(pages.size());
    for (const Page &page : pages)
        offered.append(AssetAppSendCoordinator::ParentPage{.id = page.id, .title = page.title});
    return offered;
}

QStringList appSendIdsOf(const QList<AssetAppSendCoordinator::ParentPage> &entries)
{
    QStringList ids;
    ids.reserve(entries.size());
    for (const AssetAppSendCoordinator::ParentPage &entry : entries)
        ids.append(entry.id);
    return ids;
}

} // namespace

AssetAppSendCoordinator::AssetAppSendCoordinator(Asset asset, AssetSendDestination destination, WyrleAppBinding binding,
    QString wyrleId, QString accountUserID, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_asset(std::move(asset))
    , m_destination(destination)
    , m_binding(std::move(binding))
    , m_wyrleId(std::move(wyrleId))
    , m_accountUserID(std::move(accountUserID))
    , m_deps(std::move(dependencies))
{
}

void AssetAppSendCoordinator::setMarkdown(const QString &markdown)
{
    m_notifier.assign(m_markdown, markdown, Field::markdown);
}

void AssetAppSendCoordinator::setParentPageId(const std::optional<QString> &parentPageId)
{
    m_notifier.assign(m_parentPageId, parentPageId, Field::parentPageId);
}

void AssetAppSendCoordinator::setChannelId(const std::optional<QString> &channelId)
{
    m_notifier.assign(m_channelId, channelId, Field::channelId);
}

bool AssetAppSendCoordinator::canSend() const
{
    // A failed phase may send again without going through load first.
    if (m_phase.kind != Phase::Kind::ready && m_phase.kind != Phase::Kind::failed)
        return false;
    // Slack needs a channel and Notion a parent page; the two Google destinations need no place
    // chosen. Any other destination can never send.
    switch (m_destination) {
    case AssetSendDestination::slack:
        return m_channelId.has_value();
    case AssetSendDestination::notion:
        return m_parentPageId.has_value();
    case AssetSendDestination::googleDocs:
    case AssetSendDestination::googleSlides:
        return true;
    default:
        return false;
    }
}

bool AssetAppSendCoordinator::isCurrentLoad(quint64 loadId, const CancellationToken &token) const
{
    return loadId == m_loadId && !token.isCancelled();
}

bool AssetAppSendCoordinator::isCurrentAttempt(const QUuid &attemptId, const CancellationToken &token) const
{
    return m_attemptId == attemptId && !token.isCancelled();
}

void AssetAppSendCoordinator::failLoad(const QString &reason, quint64 loadId, const CancellationToken &token)
{
    // The check keeps a late failure of an older load from overwriting the phase of a newer one.
    if (isCurrentLoad(loadId, token))
        setPhase(Phase::loadFailed(reason));
}

void AssetAppSendCoordinator::useTitleOnly()
{
    setMarkdown(appsend::sentTitle(m_asset.title));
    // The title comes from no file, so an id left by earlier content must not stay beside it.
    m_contentFileId.reset();
    m_notifier.assign(m_postsTitleOnly, true, Field::postsTitleOnly);
}

QCoro::Task<void> AssetAppSendCoordinator::load(CancellationToken token)
{
    // Raising the number outdates all earlier loads. If load 1 is still waiting when load 2
    // starts, m_loadId is 2, and load 1 changes nothing when it returns.
    const quint64 loadId = ++m_loadId;
    setPhase(Phase::loading());

    QCoro::Task<QList<AssetFile>> listing = m_deps.loadFiles(m_asset.id, token);
    const auto [listed, failure] = co_await guarded(this, settled(std::move(listing)));
    // Handled before the list is touched, since a failed listing has no value to read. failLoad
    // does its own check for a newer load.
    if (failure) {
        failLoad(appsend::couldNotOpenText(), loadId, token);
        co_return;
    }
    if (!isCurrentLoad(loadId, token))
        co_return;

    QList<AssetFile> files;
    // Thumbnails are dropped first, so a text file with a thumbnail still counts as a single file
    // in loadContent, and thumbnails are not among the reviewed files.
    std::copy_if(listed->cbegin(), listed->cend(), std::back_inserter(files),
        [](const AssetFile &file) { return file.role != AssetFileRole::thumbnail; });
    if (m_destination == AssetSendDestination::googleSlides)
        co_await loadDeckSource(std::move(files), loadId, token);
    else
        co_await loadContent(std::move(files), loadId, token);
}

QCoro::Task<std::optional<QByteArray>> AssetAppSendCoordinator::downloadChecked(AssetFile file, quint64 loadId,
    CancellationToken token)
{
    QCoro::Task<QByteArray> download = m_deps.downloadFile(m_asset.id, file.id, m_accountUserID, token);
    auto [bytes, failure] = co_await guarded(this, settled(std::move(download)));
    if (failure) {
        failLoad(appsend::couldNotOpenText(), loadId, token);
        co_return std::nullopt;
    }
    if (!isCurrentLoad(loadId, token))
        co_return std::nullopt;
    // The checksum comes from the earlier listing, so a mismatch means the bytes are not those of
    // the file that was listed. The load was just found current, so the phase can be set directly.
    if (!appsend::matchesChecksum(*bytes, file.checksum)) {
        setPhase(Phase::loadFailed(appsend::changedWhileOpeningText()));
        co_return std::nullopt;
    }
    // None tells the caller to stop: either the failure is already in the phase, or a newer load
    // or a cancel took over.
    co_return std::move(bytes);
}

QCoro::Task<void> AssetAppSendCoordinator::loadDeckSource(QList<AssetFile> files, quint64 loadId,
    CancellationToken token)
{
    // The search runs from the back, so with sources at positions 0 and 2 the one at 2 is taken.
    const auto source = std::find_if(files.crbegin(), files.crend(),
        [](const AssetFile &file) { return file.role == AssetFileRole::source; });
    // The end check must come first, because without a source there is nothing to dereference. A
    // chunked file is refused before any download.
    if (source == files.crend() || source->isChunkedAead()) {
        setPhase(Phase::loadFailed(appsend::noDeckSourceText()));
        co_return;
    }
    const AssetFile sourceFile = *source;
    const std::optional<QByteArray> bytes = co_await guarded(this, downloadChecked(sourceFile, loadId, token));
    if (!bytes)
        co_return;
    // Text and slides are read from the same bytes, and neither is stored unless both can be read,
    // so the markdown and m_deckSlides always belong together.
    const std::optional<QString> text = text::strictUtf8(*bytes, text::InitialBom::dropped);
    const std::optional<Deck> deck = appSendDeckOf(*bytes);
    if (!text || !deck) {
        setPhase(Phase::loadFailed(appsend::unfitDeckSourceText()));
        co_return;
    }
    setMarkdown(*text);
    m_contentFileId = sourceFile.id;
    m_notifier.assign(m_deckSlides, deck->slides, Field::deckSlides);
    co_await finishLoading(std::move(files), loadId, token);
}

QCoro::Task<void> AssetAppSendCoordinator::loadContent(QList<AssetFile> files, quint64 loadId, CancellationToken token)
{
    const bool slack = m_destination == AssetSendDestination::slack;
    const std::optional<QString> brief = ImplementationBrief::markdown(m_asset);
    // This comes before the file branch on purpose: for Slack, an asset that is no text document
    // and has no brief goes by its title, without a download, even if it has a single readable
    // file.
    if (slack && !m_asset.isTextDocument && !brief) {
        useTitleOnly();
    } else if (brief) {
        // A brief wins over the files. It is made from the asset itself, so no content file is
        // named.
        setMarkdown(*brief);
        m_contentFileId.reset();
    } else if (files.size() == 1 && !files.first().isChunkedAead()) {
        // Only a lone file can stand for the whole asset. With two files there is no telling which
        // is the text, so Slack falls back to the title and the other destinations fail.
        const AssetFile onlyFile = files.first();
        const std::optional<QByteArray> bytes = co_await guarded(this, downloadChecked(onlyFile, loadId, token));
        if (!bytes)
            co_return;
        const std::optional<QString> text = text::strictUtf8(*bytes, text::InitialBom::dropped);
        // Bytes that are not valid UTF-8 fail the load for Slack as well; there is no fallback to
        // the title here.
        if (!text) {
            setPhase(Phase::loadFailed(appsend::notTextFileText(m_destination)));
            co_return;
        }
        setMarkdown(*text);
        m_contentFileId = onlyFile.id;
    } else if (slack) {
        // A Slack text document gets here with no files, several files or one chunked file.
        useTitleOnly();
    } else {
        setPhase(Phase::loadFailed(appsend::notTextOrMarkdownText(m_destination)));
        co_return;
    }
    co_await finishLoading(std::move(files), loadId, token);
}

QCoro::Task<void> AssetAppSendCoordinator::finishLoading(QList<AssetFile> files, quint64 loadId,
    CancellationToken token)
{
    // Every file left after the thumbnails is recorded with its checksum, not just the one the
    // text came from.
    reviewFiles(files);
    if (m_destination == AssetSendDestination::slack) {
        // Counts characters as a reader sees them, so an emoji built from several code points is
        // one. A text of exactly the limit stays; a longer one is replaced by the title, not cut.
        if (text::graphemeCount(m_markdown) > appsend::slackCharacterLimit)
            useTitleOnly();
        offerChannels();
        setPhase(Phase::ready());
        co_return;
    }
    // The limit is in UTF-8 bytes, not characters: "é" counts as 2. Too long a document fails the
    // load, as there is no title fallback outside Slack.
    if (m_markdown.toUtf8().size() > appsend::documentByteLimit) {
        setPhase(Phase::loadFailed(appsend::tooLargeText(m_destination)));
        co_return;
    }
    if (m_destination == AssetSendDestination::notion) {
        // loadParentPages lets a failed listing throw, and settled turns that into failure here.
        const auto [offered, failure] = co_await guarded(this, settled(loadParentPages(loadId, token)));
        if (failure) {
            failLoad(appsend::couldNotOpenText(), loadId, token);
            co_return;
        }
        // False means the load went stale while the pages were fetched; the phase is then left as
        // it is.
        if (!*offered || !isCurrentLoad(loadId, token))
            co_return;
    }
    setPhase(Phase::ready());
}

QCoro::Task<bool> AssetAppSendCoordinator::loadParentPages(quint64 loadId, CancellationToken token)
{
    // A list in the binding is used without any request, even when it is empty; only a missing
    // list asks for the shared pages.
    if (m_binding.resourceConfig.pages) {
        offerParentPages(appSendPagesOf(*m_binding.resourceConfig.pages), false);
        co_return true;
    }
    QCoro::Task<NotionPageList> listing = m_deps.loadNotionPages(m_wyrleId, m_binding.connectedAccountId, token);
    const NotionPageList shared = co_await guarded(this, std::move(listing));
    if (!isCurrentLoad(loadId, token))
        co_return false;
    offerParentPages(appSendPagesOf(shared.pages), shared.more);
    co_return true;
}

void AssetAppSendCoordinator::reviewFiles(const QList<AssetFile> &files)
{
    // Cleared first, so a second load does not keep files from the one before.
    m_reviewedFiles.clear();
    for (const AssetFile &file : files)
        m_reviewedFiles.append(AssetsAPI::AppSendRequest::File{.sourceFileId = file.id, .checksum = file.checksum});
}

void AssetAppSendCoordinator::offerChannels()
{
    // Channels use the same id and title pair as pages; a channel named general is offered as
    // "#general". A binding without channels offers an empty list.
    QList<ParentPage> channels;
    for (const WyrleAppResources::SlackChannel &channel :
        m_binding.resourceConfig.channels.value_or(QList<WyrleAppResources::SlackChannel>()))
        channels.append(ParentPage{.id = channel.id, .title = QStringLiteral("#") + channel.name});
    m_notifier.assign(m_channels, channels, Field::channels);
    // Runs after the list is assigned, because the choice is made from the ids now in m_channels,
    // with the earlier choice passed in.
    setChannelId(appsend::chosenId(m_channelId, appSendIdsOf(m_channels)));
}

void AssetAppSendCoordinator::offerParentPages(const QList<ParentPage> &pages, bool more)
{
    m_notifier.assign(m_parentPages, pages, Field::parentPages);
    m_notifier.assign(m_morePagesShared, more, Field::morePagesShared);
    // The pages must be in place first here too, since the parent page is chosen from their ids.
    setParentPageId(appsend::chosenId(m_parentPageId, appSendIdsOf(m_parentPages)));
}

void AssetAppSendCoordinator::postAppExportsDidChange()
{
    // Only the asset's id is carried, so a listener has to load the exports to learn what was
    // added.
    m_deps.notifications.post(AssetAppExportsDidChange{.assetId = m_asset.id});
}

} // namespace quorell
