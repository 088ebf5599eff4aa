/*
 * Draws a wrapped sentence about the last visit and, beneath it, an optional summary cut to one
 * line. The sentence is composed from the clock whenever it is measured, painted or read aloud, so
 * those uses share one wording. sentenceRect is the common measure: heightForWidth and paintEvent
 * both place the summary from its bottom edge and must stay in step.
 */
#include "ui/thread/LastHereLineView.h"

#include "base/time/Clock.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/DrawnTextAccessible.h"
#include "viewmodels/workspace/LastHerePhrase.h"

#include <QtCore/QTimeZone>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kLastHereTopPadding = 12;
constexpr int kLastHereSpacing = 4;
constexpr int kLastHereSentenceFlags = Qt::TextWordWrap;

QAccessibleInterface *lastHereLineAccessible(const QString &className, QObject *object)
{
    // Qt asks the installed factories about objects of other classes too; null leaves those to
    // someone else. The name check is also what makes the static_cast below valid.
    if (className != QLatin1String("quorell::LastHereLineView"))
        return nullptr;
    auto *view = static_cast<LastHereLineView *>(object);
    return new DrawnTextAccessible(view, [view] { return view->accessibleText(); });
}

// The summary on one line: up to its first line break, marked as cut when
// more follows, then cut to width.
QString lastHereSummaryLine(const QString &summary, const QFontMetrics &metrics, int width)
{
    const auto lineBreak = std::find_if(summary.cbegin(), summary.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    // The ellipsis is added before the cut to width: "Done\nNext" becomes "Done…", even where the
    // whole first line fits. A summary that starts with a line break shows the ellipsis alone.
    const QString firstLine =
        lineBreak == summary.cend() ? summary : QStringView(summary.cbegin(), lineBreak).toString() + QChar(0x2026);
    return metrics.elidedText(firstLine, Qt::ElideRight, width);
}

} // namespace

// The clock is kept by reference and must outlive the view.
LastHereLineView::LastHereLineView(ChatViewModel::LastHereLine line, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_line(std::move(line))
    , m_clock(clock)
{
    // Qt keeps the factory for the whole process.
    static const bool installed = (QAccessible::installFactory(lastHereLineAccessible), true);
    // The static initialiser runs once, with the first view made, so later views do not install
    // the factory again.
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("LastHereLineView"));
    setFont(appFootnote(this));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag, layouts would not ask heightForWidth, and a sentence wrapped in a narrow
    // column could be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LastHereLineView::setLine(ChatViewModel::LastHereLine line)
{
    if (line == m_line)
        return;
    m_line = std::move(line);
    // A summary that comes or goes changes the height, so the layout is told as well as the
    // painter.
    updateGeometry();
    update();
}

QString LastHereLineView::sentence() const
{
    return QStringLiteral("You were last here ")
        + lastHerePhrase(m_line.lastVisit, m_clock.now(), locale(), QTimeZone::systemTimeZone()) + QStringLiteral(".");
}

QString LastHereLineView::accessibleText() const
{
    return m_line.whereItStands ? sentence() + QStringLiteral(" ") + *m_line.whereItStands : sentence();
}

QRect LastHereLineView::sentenceRect(int width) const
{
    // The width is at least 1, so a view not laid out yet still gives a usable rectangle, and the
    // height is practically unbounded so that wrapping sets it.
    const QRect room(0, kLastHereTopPadding, std::max(width, 1), QWIDGETSIZE_MAX);
    return fontMetrics().boundingRect(room, kLastHereSentenceFlags, sentence());
}

int LastHereLineView::heightForWidth(int width) const
{
    const int summary = m_line.whereItStands ? kLastHereSpacing + fontMetrics().height() : 0;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A sentence 16 high at
    // top 12 has bottom 27, so the height is 28; a summary in a font 16 high adds 4 + 16, which
    // makes 48.
    return sentenceRect(width).bottom() + 1 + summary;
}

QSize LastHereLineView::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // The preferred width fits the longer text unwrapped; the height is then worked out for that
    // same width.
    const int width = std::max(metrics.horizontalAdvance(sentence()),
        m_line.whereItStands ? metrics.horizontalAdvance(*m_line.whereItStands) : 0);
    return {width, heightForWidth(width)};
}

void LastHereLineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(stoneColor(StoneColor::textTertiary, *this));
    // Leading becomes the right edge in a right-to-left layout.
    const Qt::Alignment leading = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeading | Qt::AlignTop);
    const QRect sentenceArea = sentenceRect(width());
    // The measured rectangle lies at the left and is only as wide as the text, so its top and
    // height are kept but the full width is used for the alignment to act on.
    painter.drawText(QRect(0, sentenceArea.top(), width(), sentenceArea.height()),
        int(leading) | kLastHereSentenceFlags, sentence());
    if (!m_line.whereItStands)
        return;
    const QFontMetrics metrics = fontMetrics();
    const QRect summaryArea(0, sentenceArea.bottom() + 1 + kLastHereSpacing, width(), metrics.height());
    painter.drawText(summaryArea, int(leading) | Qt::TextSingleLine,
        lastHereSummaryLine(*m_line.whereItStands, metrics, width()));
}

} // namespace quorell
