#include "ui/message/ThreadLinkCards.h"

#include "base/time/Clock.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/ThreadSearch.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WorkspaceStore.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FontPixelSize.h"
#include "ui/design/Panel.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/message/ThreadLinkIds.h"
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kThreadLinkCardMaxWidth = 360;

QString threadLinkCardTitle(const Thread &thread)
{
    return thread.title.value_or(QStringLiteral("Untitled"));
}

// One placed thread's card: symbol, title and wyrle line, Open.
QWidget *makeThreadLinkCard(const Thread &thread, const Wyrle &wyrle, const QDateTime &now,
    const std::function<void(const Thread &)> &openThread, QWidget *parent)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);

    auto *symbol = new QLabel(row);
    symbol->setObjectName(QStringLiteral("threadLinkCardSymbol"));
    const int symbolSize = fontPixelSize(appSubheadline()) + 4;
    symbol->setPixmap(symbolIcon(u"bubble.left.and.bubble.right", stoneColor(StoneColor::textTertiary, *parent))
                          .pixmap(QSize(symbolSize, symbolSize)));
    hideFromAccessibility(*symbol);
    line->addWidget(symbol, 0, Qt::AlignVCenter);

    const QString title = threadLinkCardTitle(thread);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new LinkPreviewLineLabel(title, appFont(TextStyle::subheadline, FontWeight::semibold),
        StoneColor::text, 2, row);
    titleLabel->setObjectName(QStringLiteral("threadLinkCardTitle"));
    const QDateTime lastActive = thread.lastMessageAt.value_or(thread.createdAt);
    const QString when = threadRowDayLabel(lastActive, now, QLocale(), QTimeZone::systemTimeZone());
    auto *wyrleLine = new LinkPreviewLineLabel(wyrle.name + u" \u00b7 "_qs + when, appCaption(),
        StoneColor::textTertiary, 1, row);
    wyrleLine->setObjectName(QStringLiteral("threadLinkCardWyrleLine"));
    texts->addWidget(titleLabel);
    texts->addWidget(wyrleLine);
    line->addLayout(texts, 1);
    line->addSpacing(8);

    auto *open = new SecondaryButton(QStringLiteral("Open"), 7, row);
    open->setObjectName(QStringLiteral("threadLinkCardOpen"));
    open->setAccessibleName(u"Open "_qs + title);
    QObject::connect(open, &QAbstractButton::clicked, open, [openThread, thread] {
        if (openThread)
            openThread(thread);
    });
    line->addWidget(open, 0, Qt::AlignVCenter);

    auto *panel = new Panel(row, 12, 16, parent);
    panel->setObjectName(QStringLiteral("ThreadLinkCard"));
    panel->setProperty("threadId", thread.id);
    panel->setMaximumWidth(kThreadLinkCardMaxWidth);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return panel;
}

} // namespace

ThreadLinkCardsContext liveThreadLinkCardsContext(WorkspaceStore &store, ThreadService &threads, AppState &appState,
    Clock &clock)
{
    return ThreadLinkCardsContext{
        .storedThreads =
            [&store] {
                QList<Thread> candidates = store.recentThreads();
                for (const Wyrle &wyrle : store.wyrles())
                    candidates += store.threadsByWyrleId().value(wyrle.id);
                return candidates;
            },
        .wyrles = [&store] { return store.wyrles(); },
        .fetchThread = [&threads](QString threadId, CancellationToken token) -> QCoro::Task<Thread> {
            return threads.fetchThread(std::move(threadId), std::nullopt, std::move(token));
        },
        .openThread =
            [&appState](const Thread &thread) {
                appState.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Thread{thread}},
                    AnalyticsEntryPoint::inlineContent);
            },
        .now = [&clock] { return clock.now(); },
        .observeWyrles =
            [&store](QObject *receiver, std::function<void()> changed) {
                QObject::connect(&store, &WorkspaceStore::wyrlesChanged, receiver, std::move(changed));
            },
    };
}

QCoro::Task<std::optional<Thread>> resolveLinkedThread(QString threadId, ThreadLinkCardsContext context,
    CancellationToken token)
{
    for (const Thread &candidate : context.storedThreads()) {
        if (candidate.id == threadId)
            co_return candidate;
    }
    try {
        Thread fetched = co_await context.fetchThread(threadId, token);
        co_return fetched;
    } catch (...) {
        // Not found, not allowed, offline: the link simply gets no card.
    }
    co_return std::nullopt;
}

ThreadLinkCards::ThreadLinkCards(QString content, ThreadLinkCardsContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("ThreadLinkCards"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    if (m_context.observeWyrles)
        m_context.observeWyrles(this, [this] { rebuild(); });
    setContent(content);
}

ThreadLinkCards::~ThreadLinkCards()
{
    cancelResolutions();
}

void ThreadLinkCards::setContent(const QString &content)
{
    const QStringList ids = threadLinkIds(content);
    if (ids == m_ids)
        return;
    m_ids = ids;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (m_ids.contains(it.key())) {
            ++it;
        } else {
            it->task.cancel();
            it = m_entries.erase(it);
        }
    }
    for (const QString &id : m_ids)
        if (!m_entries.contains(id))
            m_entries.insert(id, Entry{});
    rebuild();
    if (isVisible())
        startResolutions();
}

void ThreadLinkCards::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startResolutions();
}

void ThreadLinkCards::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    cancelResolutions();
}

void ThreadLinkCards::startResolutions()
{
    for (const QString &id : m_ids) {
        Entry &entry = m_entries[id];
        if (entry.resolved || (!entry.task.isFinished() && !entry.task.isCancelled()))
            continue;
        entry.task = startTaskNow([self = QPointer<ThreadLinkCards>(this), id, context = m_context](
                                      CancellationToken token) -> QCoro::Task<void> {
            std::optional<Thread> thread = co_await resolveLinkedThread(id, context, token);
            if (!self || token.isCancelled())
                co_return;
            self->resolved(id, std::move(thread));
        });
    }
}

void ThreadLinkCards::cancelResolutions()
{
    for (Entry &entry : m_entries)
        entry.task.cancel();
}

void ThreadLinkCards::resolved(const QString &threadId, std::optional<Thread> thread)
{
    const auto found = m_entries.find(threadId);
    if (found == m_entries.end())
        return;
    found->thread = std::move(thread);
    found->resolved = true;
    rebuild();
}

void ThreadLinkCards::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater(); // an Open click may be on its way out of it
        }
        delete item;
    }
    const QList<Wyrle> wyrles = m_context.wyrles ? m_context.wyrles() : QList<Wyrle>();
    const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTimeUtc();
    for (const QString &id : m_ids) {
        const Entry &entry = m_entries[id];
        if (!entry.thread)
            continue;
        const auto placed = resolvedWithWyrle(*entry.thread, wyrles);
        if (!placed)
            continue;
        // Without an alignment the card takes the width up to its maximum, at the leading edge.
        m_column->addWidget(makeThreadLinkCard(placed->first, placed->second, now, m_context.openThread, this));
    }
    updateGeometry();
}

} // namespace quorell
