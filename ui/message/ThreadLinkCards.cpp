/*
 * Turns the thread links in a text into a column of cards. setContent takes the ids from the text
 * and hands them to the resolutions object, which reports back through its resolved signal; that
 * signal, a notice from observeWyrles and a changed id list each lead to rebuild. rebuild keeps no
 * card: it throws the column away and makes it again from the resolutions and the wyrles as they
 * stand. Showing the widget starts the resolutions and hiding it cancels them.
 */
#include "ui/message/ThreadLinkCards.h"

#include "models/workspace/ThreadSearch.h"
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
#include <QtCore/QTimeZone>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kThreadLinkCardMaxWidth = 360;

QString threadLinkCardTitle(const Thread &thread)
{
    // Only an absent title falls back; a title that is present but empty is shown as it is.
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
    // The symbol follows the text size, four pixels larger than the subheadline: a 15 pixel font
    // gives 19. Fonts and colours are asked of parent because row has no parent of its own yet.
    const int symbolSize = fontPixelSize(appSubheadline(parent)) + 4;
    symbol->setPixmap(symbolIcon(u"bubble.left.and.bubble.right", stoneColor(StoneColor::textTertiary, *parent))
                          .pixmap(QSize(symbolSize, symbolSize)));
    hideFromAccessibility(*symbol);
    line->addWidget(symbol, 0, Qt::AlignVCenter);

    const QString title = threadLinkCardTitle(thread);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = new LinkPreviewLineLabel(title, appFont(parent, TextStyle::subheadline, FontWeight::semibold),
        StoneColor::text, 2, row);
    titleLabel->setObjectName(QStringLiteral("threadLinkCardTitle"));
    // A thread without a message yet is dated by its creation.
    const QDateTime lastActive = thread.lastMessageAt.value_or(thread.createdAt);
    const QString when = threadRowDayLabel(lastActive, now, QLocale(), QTimeZone::systemTimeZone());
    auto *wyrleLine = new LinkPreviewLineLabel(wyrle.name + u" \u00b7 "_qs + when, appCaption(parent),
        StoneColor::textTertiary, 1, row);
    wyrleLine->setObjectName(QStringLiteral("threadLinkCardWyrleLine"));
    texts->addWidget(titleLabel);
    texts->addWidget(wyrleLine);
    line->addLayout(texts, 1);
    line->addSpacing(8);

    auto *open = new SecondaryButton(QStringLiteral("Open"), 7, row);
    open->setObjectName(QStringLiteral("threadLinkCardOpen"));
    open->setAccessibleName(u"Open "_qs + title);
    // Both captures are copies: the references passed in end with the rebuild that made the card,
    // while the click comes later. With the button as context, the connection ends with it.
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

// m_context is copied before the parameter is moved into the resolutions, and that order comes
// from the order of the members in the class. With the two members swapped, m_context would be
// copied from an emptied context.
ThreadLinkCards::ThreadLinkCards(QString content, ThreadLinkCardsContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_resolutions(new ThreadLinkResolutions(std::move(context), this))
{
    setObjectName(QStringLiteral("ThreadLinkCards"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    if (m_context.observeWyrles)
        m_context.observeWyrles(this, [this] { rebuild(); });
    connect(m_resolutions, &ThreadLinkResolutions::resolved, this, &ThreadLinkCards::rebuild);
    // This comes last because it may reach rebuild, which needs the column and the resolutions.
    // The widget is not visible yet, so the first start is left to showEvent.
    setContent(content);
}

ThreadLinkCards::~ThreadLinkCards() = default;

void ThreadLinkCards::setContent(const QString &content)
{
    const QStringList ids = threadLinkIds(content);
    // The order counts as well as the ids, since the cards follow it. A text that changes only
    // around its links ends here, and its cards stay untouched.
    if (ids == m_resolutions->threadIds())
        return;
    m_resolutions->setThreadIds(ids);
    rebuild();
    // While hidden, the new ids only wait; the next showEvent starts them.
    if (isVisible())
        m_resolutions->start();
}

void ThreadLinkCards::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_resolutions->start();
}

void ThreadLinkCards::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_resolutions->cancel();
}

void ThreadLinkCards::rebuild()
{
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // deleteLater waits for the event loop, so without hiding it first the old card would
            // stay on screen beside its replacement until then.
            old->hide();
            old->deleteLater(); // an Open click may be on its way out of it
        }
        // takeAt hands the item over to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    const QList<Wyrle> wyrles = m_context.wyrles ? m_context.wyrles() : QList<Wyrle>();
    // Read once for the whole rebuild, so that cards on either side of midnight are still labelled
    // from the same moment.
    const QDateTime now = m_context.now ? m_context.now() : QDateTime::currentDateTimeUtc();
    // Cards keep the order of the ids, not the order in which threads resolve. With A, B and C
    // linked and B pending, A and C show; once B resolves, it is placed between them.
    for (const QString &id : m_resolutions->threadIds()) {
        const std::optional<Thread> thread = m_resolutions->thread(id);
        if (!thread)
            continue;
        const auto placed = resolvedWithWyrle(*thread, wyrles);
        if (!placed)
            continue;
        // Without an alignment the card takes the width up to its maximum, at the leading edge.
        m_column->addWidget(makeThreadLinkCard(placed->first, placed->second, now, m_context.openThread, this));
    }
    updateGeometry();
}

} // namespace quorell
