/*
 * Puts into a timeline row the widget that its entry or queued message calls for. wireEntryView
 * visits the entry with a short-lived EntryViewWirer, whose overload for that kind of entry hands
 * new inputs to the view already in the row, leaves it alone when nothing it shows has changed, or
 * sets a new one. wireQueuedView does the same for a queued message, without a visit. Both can run
 * again on the same row, and keeping the widget is what keeps its state between renderings.
 * Callbacks can outlive the call, so they copy the ids they need and reach the timeline, the chat
 * and the jump part through QPointers.
 */
#include "ui/thread/ThreadTimelineEntryViews.h"

#include "models/chat/QueuedMessage.h"
#include "models/tasks/CreateTasksFromSource.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/workspace/Role.h"

#include "ui/assets/handoff/FanoutDispatchTimelineRow.h"
#include "ui/cards/ApprovalRecordLine.h"
#include "ui/assets/AssetProposalTimelineCard.h"
#include "ui/cards/ArtifactCard.h"
#include "ui/cards/AssetCollapsedTimelineRow.h"
#include "ui/cards/AssetDiscussionTimelineCard.h"
#include "ui/cards/AssetProposalDeletedTimelineRow.h"
#include "ui/cards/HandoffDispatchTimelineRow.h"
#include "ui/composer/QueuedMessageBubble.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/message/MessageActionAccessibility.h"
#include "ui/message/MessageBubbleServices.h"
#include "ui/message/RichMessageBubble.h"
#include "ui/thread/DateSeparator.h"
#include "ui/thread/ThreadTimelineRow.h"
#include "ui/timeline/SystemStatusRow.h"
#include "ui/timeline/TurnStatusLineView.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include <functional>
#include <variant>

namespace quorell {

namespace {

using AssetRow = EnhancedChatTimeline::AssetRow;

// The row already shows a View of this view model: views that take no new
// inputs are kept then, and made anew otherwise.
template <typename View, typename ViewModel>
bool rowShows(const ThreadTimelineRow &row, const ViewModel &viewModel)
{
    // qobject_cast gives null for an empty row as well as for a view of another type, so both
    // count as not showing it and the caller makes a new view.
    const auto *existing = qobject_cast<const View *>(row.view());
    return existing && existing->viewModel() == viewModel;
}

// The bubble showed an agent's answer streaming, and now shows it written:
// the same row goes on as the saved message, or the stream stopped arriving.
bool endsStreamedAnswer(const MessageBubbleViewModel &shown, const MessageBubbleViewModel &next)
{
    // True only on the step from streaming to written. For renderings where isStreaming goes true,
    // true, false, false, the third alone gives true; the fourth compares a written message with
    // itself. An answer that ends in an error or as a stop line doesn't count.
    return shown.isStreaming && !next.isStreaming && !next.isError && !next.isStopLine
        && next.role == QLatin1String("assistant");
}

// Lives for one visit and is then destroyed, so no callback made here may capture this. The
// overloads share m_row, which they read to see what is there before they change it.
class EntryViewWirer
{
public:
    EntryViewWirer(ThreadTimelineRow &row, const TimelineRowWiring &wiring)
        : m_row(row)
        , m_wiring(wiring)
        , m_timeline(&wiring.timeline)
    {
    }

    void operator()(const DateSeparatorViewModel &separator)
    {
        // The row holds the inset around the separator, so the separator is searched for among the
        // view's children; a cast of the view itself would miss it and make a new one at each
        // rendering.
        if (auto *existing = m_row.view() ? m_row.view()->findChild<DateSeparator *>() : nullptr) {
            existing->setDate(separator.date);
            return;
        }
        auto *view = dateSeparatorInset(new DateSeparator(separator.date, m_wiring.clock, &m_row), &m_row);
        view->setObjectName(QStringLiteral("DateSeparatorRow"));
        m_row.setView(view, false);
    }

    void operator()(const MessageBubbleViewModel &message)
    {
        const QPointer<EnhancedChatTimeline> timeline = m_timeline;
        // Built anew at each rendering, for a new bubble and a kept one alike, so that the parent
        // preview and the retry state follow the timeline. The message and its id are captured by
        // value because the entry is only lent for the visit.
        RichMessageBubble::Inputs inputs{
            .message = message,
            .parentPreview = m_timeline->parentPreview(message),
            .onReply =
                [timeline, id = message.messageId] {
                    if (timeline)
                        timeline->reply(id);
                },
            // A timeline gone before the call fails it rather than leaving the
            // bubble waiting.
            .onCreateTasks =
                [timeline, message](QList<CreateTaskDraft> drafts) {
                    return timeline ? timeline->createTasks(message, std::move(drafts))
                                    : EnhancedChatTimeline::createTasksAfterClose();
                },
            .isRetryEnabled = m_timeline->isRetryEnabled(),
            .onOpenTrace = showWorkTrace(),
        };
        // Without an identity both retry callbacks stay unset. With one, they share it as it was
        // at this rendering: the plain retry passes no time, the other passes the time of the
        // move.
        if (const std::optional<FailedTurnRetryIdentity> identity = m_timeline->retryIdentity(message)) {
            inputs.onRetry = [timeline, identity] {
                if (timeline)
                    timeline->retry(*identity, std::nullopt);
            };
            inputs.onRetryAfterMove = [timeline, identity](QDateTime movedAt) {
                if (timeline)
                    timeline->retry(*identity, movedAt);
            };
        }
        if (auto *existing = qobject_cast<RichMessageBubble *>(m_row.view())) {
            // Must be read before setInputs, which replaces the message it compares with.
            // Afterwards the old streaming state is gone and the end of the answer would go
            // unannounced.
            const bool written = endsStreamedAnswer(existing->inputs().message, message);
            existing->setInputs(std::move(inputs));
            // Told once, as the whole answer stands: a screen reader hears
            // nothing of it while it streams.
            if (written)
                m_wiring.announcer.announce(messageSpokenLabel(message));
            return;
        }
        // The deep-link callback and the services are given only here, and a kept bubble goes on
        // with them. A new bubble is never announced, even with a finished answer: there is no
        // streaming state before it, so earlier messages aren't read out as their rows are made.
        m_row.setView(new RichMessageBubble(std::move(inputs),
                          {
                              .openDeepLink =
                                  [timeline](const QString &url) {
                                      if (timeline)
                                          timeline->openDeepLink(url);
                                  },
                              .services = m_wiring.bubbles,
                          },
                          &m_row),
            false);
    }

    void operator()(const TurnStatusLineViewModel &line)
    {
        auto *view = qobject_cast<TurnStatusLineView *>(m_row.view());
        if (!view) {
            // The offset is asked for at each call rather than copied, so the view gets the chat's
            // present value, or 0.0 once the chat is gone.
            const QPointer<ChatViewModel> chat(&m_wiring.chat);
            view = new TurnStatusLineView(
                m_wiring.clock, m_wiring.announcer, [chat] { return chat ? chat->deviceAhead() : 0.0; }, &m_row);
            m_row.setView(view, false);
        }
        const QPointer<EnhancedChatTimeline> timeline = m_timeline;
        // Decided again at each rendering and passed even when empty, so a kept view loses its
        // stop callback as soon as canStop() turns false.
        std::optional<std::function<void()>> onStop;
        if (m_timeline->canStop()) {
            onStop = [timeline] {
                if (timeline)
                    timeline->stopRunningTurn();
            };
        }
        std::optional<std::function<void()>> onOpenThisMacSettings;
        // An empty std::function is left out instead of being wrapped: the optional would then
        // hold a value, and calling it would throw.
        if (m_wiring.openLocalCodeFilesSettings)
            onOpenThisMacSettings = m_wiring.openLocalCodeFilesSettings;
        view->setInputs(line, std::function<void()>([timeline, turnId = line.turnId] {
            if (timeline)
                timeline->showWorkTrace(turnId);
        }),
            std::move(onStop), std::move(onOpenThisMacSettings));
    }

    // Neither view takes new inputs: a changed entry gets a new one.
    void operator()(const ApprovalRecordViewModel &record)
    {
        // An equal record keeps its view; any difference in the view model replaces the widget.
        if (rowShows<ApprovalRecordLine>(m_row, record))
            return;
        m_row.setView(new ApprovalRecordLine(record, &m_row), false);
    }

    void operator()(const ArtifactCardViewModel &artifact)
    {
        // The card's view model alone doesn't settle whether it can stay: the id it was made with
        // has to match as well, or the same artifact would keep a card made for another id.
        const QString wyrleId = m_wiring.chat.wyrle().id;
        if (rowShows<ArtifactCard>(m_row, artifact) && m_row.view()->property("wyrleId").toString() == wyrleId)
            return;
        auto *card = new ArtifactCard(artifact, wyrleId,
            {
                .media = m_wiring.bubbles.media,
                .checks = m_wiring.bubbles.pullRequestChecks,
                .clipboard = m_wiring.bubbles.clipboard,
            },
            {}, {}, &m_row);
        // Read back by the check above at the next rendering. Without it the property reads as an
        // empty string, and the card would be made anew each time for any id that isn't empty.
        card->setProperty("wyrleId", wyrleId);
        // The card stretches to the reading column's width.
        m_row.setView(card, false);
    }

    void operator()(const AssetTimelineCardViewModel &card)
    {
        // Asked at each rendering, since one entry can change its kind of row. When a collapsed
        // row becomes a discussion card, for example, the cast to the new type fails on the old
        // view and a new one takes its place.
        const AssetRow kind = m_timeline->assetRow(card, m_wiring.collapsedAssetEntryIds);
        const QPointer<EnhancedChatTimeline> timeline = m_timeline;
        switch (kind) {
        case AssetRow::deleted:
            if (!rowShows<AssetProposalDeletedTimelineRow>(m_row, card))
                m_row.setView(new AssetProposalDeletedTimelineRow(card, &m_row), true);
            return;
        case AssetRow::collapsed:
            if (!rowShows<AssetCollapsedTimelineRow>(m_row, card))
                m_row.setView(new AssetCollapsedTimelineRow(
                                  card,
                                  [timeline, id = card.id, renderAgain = m_wiring.renderAgain] {
                                      if (!timeline)
                                          return;
                                      // The expansion is recorded before the rendering is asked
                                      // for, because that rendering calls assetRow again and has
                                      // to find the asset expanded.
                                      timeline->expandAsset(id);
                                      if (renderAgain)
                                          renderAgain();
                                  },
                                  m_wiring.announcer, &m_row),
                    true);
            return;
        case AssetRow::proposalCard:
            // Dereferenced without a test, so assetRow must answer proposalCard only for a card
            // that has a proposalId.
            wireProposalCard(card, *card.proposalId, m_wiring.bubbles.assetCards);
            return;
        case AssetRow::discussionCard:
            // A card once shown in full stays full for the life of the screen.
            m_timeline->expandAsset(card.id);
            wireDiscussionCard(card, m_wiring.bubbles.assetCards);
            return;
        }
    }

    void operator()(const HandoffDispatchTimelineViewModel &handoff)
    {
        if (rowShows<HandoffDispatchTimelineRow>(m_row, handoff))
            return;
        // This row opens a turn through the jump part, not through the timeline, so it needs a
        // QPointer of its own.
        const QPointer<EnhancedChatJumpToTurn> jump(&m_wiring.jump);
        m_row.setView(new HandoffDispatchTimelineRow(
                          handoff,
                          [jump](const QString &turnId) {
                              if (jump)
                                  jump->openTurn(turnId);
                          },
                          openAssetsPage(), openDeepLink(), &m_row),
            true);
    }

    void operator()(const FanoutDispatchTimelineViewModel &fanout)
    {
        // Gathered before the check because both the comparison and a new row use them. The
        // callback takes no part in the comparison: std::function has no equality between two
        // functions, and a fresh one would do the same as the old. A change in the roles, the user
        // or the wyrle id makes a new row even when the fanout itself is equal.
        FanoutDispatchTimelineRow::Inputs inputs{
            .viewModel = fanout,
            .roles = m_wiring.chat.roles(),
            .wyrleId = m_wiring.chat.wyrle().id,
            .currentUserId = m_wiring.chat.currentUserId(),
            .onOpenAsset = openAssetsPage(),
        };
        // Kept while its inputs hold, so an open status sheet stays up.
        if (const auto *existing = qobject_cast<const FanoutDispatchTimelineRow *>(m_row.view()); existing
            && existing->viewModel() == inputs.viewModel && existing->inputs().roles == inputs.roles
            && existing->inputs().wyrleId == inputs.wyrleId && existing->inputs().currentUserId == inputs.currentUserId)
            return;
        m_row.setView(new FanoutDispatchTimelineRow(std::move(inputs), m_wiring.bubbles.fanoutStatusSheets, &m_row),
            true);
    }

    void operator()(const SystemStatusCardViewModel &card)
    {
        // The view is made without a card and gets it from setInputs below, so a new view and a
        // kept one take the same path.
        auto *view = qobject_cast<SystemStatusRow *>(m_row.view());
        if (!view) {
            view = new SystemStatusRow(m_wiring.announcer, &m_row);
            m_row.setView(view, false);
        }
        std::optional<std::function<void()>> onDismiss;
        if (m_timeline->canDismiss()) {
            // Holds its own copy of the card, since the click comes after the visit that lent it.
            onDismiss = [timeline = QPointer<EnhancedChatTimeline>(m_timeline), card] {
                if (timeline)
                    timeline->dismiss(card);
            };
        }
        std::optional<std::function<void()>> onRetry;
        // Whether the card offers a retry depends on the card, but the resend itself is given
        // nothing of it.
        if (m_timeline->canResendUnsent(card)) {
            onRetry = [timeline = QPointer<EnhancedChatTimeline>(m_timeline)] {
                if (timeline)
                    timeline->resendUnsent();
            };
        }
        view->setInputs(card, std::move(onDismiss), std::move(onRetry));
    }

private:
    bool isSharedWyrle() const { return m_wiring.chat.wyrle().wyrleType == WyrleType::shared; }

    void wireDiscussionCard(const AssetTimelineCardViewModel &card, const AssetCardServices &assets)
    {
        const QPointer<EnhancedChatTimeline> timeline = m_timeline;
        // The proposal's revision goes in as the reload token. If it goes from 3 to 4 while the
        // asset stays the same, the card is kept and receives 4 as its new token.
        AssetDiscussionTimelineCard::Inputs inputs{
            .viewModel = card,
            .isSharedWyrle = isSharedWyrle(),
            .reloadToken = card.proposalRevision,
            .onOpenInLibrary =
                [timeline](const Asset &asset) {
                    // The asset's own wyrleId is passed on, not that of the chat.
                    if (timeline)
                        timeline->openAssetInLibrary(asset.id, asset.wyrleId);
                },
            .onOpenAssetId = openAssetsPage(),
        };
        // Matched by asset, not by entry id: another entry about the same asset would keep the
        // card, while a different asset gets a new one.
        if (auto *existing = qobject_cast<AssetDiscussionTimelineCard *>(m_row.view());
            existing && existing->inputs().viewModel.assetId == card.assetId) {
            existing->setInputs(std::move(inputs));
            return;
        }
        m_row.setView(new AssetDiscussionTimelineCard(std::move(inputs), assets, openDeepLink(), &m_row), true);
    }

    // A card is kept only if both the entry id and the proposal id match. With the same entry and
    // the proposal id going from p1 to p2, a new card is made; with both unchanged, other changes
    // reach the existing card through setInputs.
    void wireProposalCard(const AssetTimelineCardViewModel &card, const QString &proposalId,
        const AssetCardServices &assets)
    {
        const QPointer<EnhancedChatTimeline> timeline = m_timeline;
        AssetProposalTimelineCard::Inputs inputs{
            .viewModel = card,
            .proposalId = proposalId,
            .isSharedWyrle = isSharedWyrle(),
            .onOpenInLibrary =
                [timeline](const Asset &asset) {
                    if (timeline)
                        timeline->openAssetInLibrary(asset.id, asset.wyrleId);
                },
            .onOpenAssetId = openAssetsPage(),
        };
        // The card keeps its state while its entry stays the same proposal.
        if (auto *existing = qobject_cast<AssetProposalTimelineCard *>(m_row.view());
            existing && existing->inputs().viewModel.id == card.id && existing->inputs().proposalId == proposalId) {
            existing->setInputs(std::move(inputs));
            return;
        }
        m_row.setView(new AssetProposalTimelineCard(std::move(inputs), assets, openDeepLink(), &m_row), true);
    }

    // Our own links go to the app's deep-link handling, never to the system.
    std::function<void(const QUrl &)> openDeepLink() const
    {
        // Views hand over a QUrl, while the timeline takes the link as text.
        return [timeline = QPointer<EnhancedChatTimeline>(m_timeline)](const QUrl &url) {
            if (timeline)
                timeline->openDeepLink(url.toString());
        };
    }

    std::function<void(QString)> showWorkTrace() const
    {
        return [timeline = QPointer<EnhancedChatTimeline>(m_timeline)](QString turnId) {
            if (timeline)
                timeline->showWorkTrace(turnId);
        };
    }

    std::function<void(QString)> openAssetsPage() const
    {
        return [timeline = QPointer<EnhancedChatTimeline>(m_timeline)](QString assetId) {
            if (timeline)
                timeline->openAssetsPage(assetId);
        };
    }

    ThreadTimelineRow &m_row;
    // Only a reference, good for the length of the call. Whatever a callback needs later, such as
    // renderAgain, has to be copied out of it.
    const TimelineRowWiring &m_wiring;
    // Taken from a reference, so it isn't null during the visit. Callbacks must not capture it as
    // it is; they make a QPointer from it.
    EnhancedChatTimeline *m_timeline;
};

} // namespace

void wireEntryView(ThreadTimelineRow &row, const ChatTimelineEntry &entry, const TimelineRowWiring &wiring)
{
    // The overloads run to their end within this call, so the temporary wirer and the references
    // it holds stay valid throughout.
    entry.visit(EntryViewWirer(row, wiring));
    // Comes after the visit, which may have replaced the view, so that the id lands on the widget
    // the row ends up with. A kept view is stamped again too, since a discussion card is matched
    // by its asset and not by its entry.
    if (row.view())
        row.view()->setProperty("entryId", entry.id());
}

void wireQueuedView(ThreadTimelineRow &row, const QueuedMessage &message, bool isNext, const TimelineRowWiring &wiring)
{
    const QPointer<EnhancedChatTimeline> timeline(&wiring.timeline);
    // Edit and remove carry only the message's id, so a click acts on whatever the timeline then
    // holds under it, not on the copy shown in the bubble.
    QueuedMessageBubbleInputs inputs{
        .message = message,
        .isNext = isNext,
        .agentName = wiring.timeline.queuedAgentName(),
        .onEdit =
            [timeline, id = message.id] {
                if (timeline)
                    timeline->editQueuedMessage(id);
            },
        .onRemove =
            [timeline, id = message.id] {
                if (timeline)
                    timeline->removeQueuedMessage(id);
            },
    };
    // A bubble already in the row is kept whatever its message, and takes a changed isNext the
    // same way: when the second in the queue moves up to first, its bubble is told so and stays.
    if (auto *existing = qobject_cast<QueuedMessageBubble *>(row.view())) {
        existing->setInputs(std::move(inputs));
        return;
    }
    row.setView(new QueuedMessageBubble(std::move(inputs), &row), false);
}

} // namespace quorell
