/*
 * Lays out a title, a row with a bar for each reading, and a footnote, in a column of fixed width.
 * setUsage() is the single way in for data: it throws the old rows away, builds new ones through
 * the helpers below and fits the height. Labels keep their colour through a colour scheme
 * callback, while the bars and the background look their colours up when they paint.
 */
#include "ui/composer/ClaudeUsagePopover.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int claudePopoverWidth = 300;
constexpr int claudePopoverBarHeight = 4;

// These strings end up in the rows' object names, so changing one breaks lookups by name.
QString claudePopoverKindName(ClaudeUsage::Reading::Kind kind)
{
    switch (kind) {
    case ClaudeUsage::Reading::Kind::context:
        return QStringLiteral("context");
    case ClaudeUsage::Reading::Kind::fiveHour:
        return QStringLiteral("fiveHour");
    case ClaudeUsage::Reading::Kind::week:
        return QStringLiteral("week");
    }
    // Reached just for a value outside the enum; the switch has no default, which lets the
    // compiler warn about a new kind.
    return {};
}

QLabel *claudePopoverLabel(const QString &text, const QFont &font, StoneColor colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Shows the text literally, even if it contains something that looks like markup.
    label->setTextFormat(Qt::PlainText);
    // An empty label is left without text, so that it can still become a heading.
    if (!text.isEmpty())
        label->setText(text);
    label->setFont(font);
    // The colour role is captured rather than a finished colour, so the label can be recoloured
    // for whichever scheme is passed in.
    followColorScheme(*label, [label, colour](ColorScheme scheme) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, stoneColor(colour, scheme));
        label->setPalette(colours);
    });
    return label;
}

// The track in the hairline colour and, from its leading end, the used
// share: accent below 80 %, the error colour from 80 %.
class ClaudePopoverBar final : public QWidget
{
public:
    ClaudePopoverBar(const ClaudeUsage::Reading &reading, QWidget *parent)
        : QWidget(parent)
        , m_reading(reading)
    {
        setObjectName(QStringLiteral("claudeUsageBar"));
        setFixedHeight(claudePopoverBarHeight);
        // The row's accessible name already carries the title and detail, so the bar would add an
        // element without content.
        hideFromAccessibility(*this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(stoneColor(StoneColor::hairline, *this));
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // Clamped so that a fraction above 1 cannot draw past the track. In a popover 300 wide
        // with margins of 14 the bar is 272 wide, and a fraction of 0.5 fills 136.
        const qreal used = std::clamp(m_reading.fraction, 0.0, 1.0) * width();
        if (used <= 0)
            return;
        painter.setBrush(stoneColor(m_reading.isHot() ? StoneColor::error : StoneColor::accent, *this));
        // A very short share gets a smaller horizontal radius: at 0.005 of 272 the fill is 1.36
        // wide, so the radius drops from 2 to 0.68 and the ends still meet.
        painter.drawRoundedRect(QRectF(0, 0, used, height()), std::min(radius, used / 2), radius);
    }

private:
    ClaudeUsage::Reading m_reading;
};

QWidget *claudePopoverRow(const ClaudeUsage::Reading &reading, const ClaudeUsage &usage, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("claudeUsageRow-") + claudePopoverKindName(reading.kind));
    const QString title = reading.title();
    const QString detail = reading.detail(usage);
    // Read as one element.
    row->setAccessibleName(title + QStringLiteral(", ") + detail);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel *titleLabel =
        claudePopoverLabel(title, appFont(row, TextStyle::footnote, FontWeight::semibold), StoneColor::text, row);
    QLabel *detailLabel = claudePopoverLabel(detail, appCaption(row), StoneColor::textSecondary, row);
    // Both texts are part of the row's accessible name; left visible to assistive tools they would
    // be read again.
    hideFromAccessibility(*titleLabel);
    hideFromAccessibility(*detailLabel);
    line->addWidget(titleLabel, 0, Qt::AlignBaseline);
    // Takes up the free width, which puts the detail at the trailing edge.
    line->addStretch(1);
    line->addSpacing(8);
    line->addWidget(detailLabel, 0, Qt::AlignBaseline);
    column->addLayout(line);
    column->addWidget(new ClaudePopoverBar(reading, row));
    return row;
}

} // namespace

ClaudeUsagePopover::ClaudeUsagePopover(const ClaudeUsage &usage, QWidget *parent)
    : QWidget(parent)
    , m_rows(new QWidget(this))
    , m_rowsLayout(new QVBoxLayout(m_rows))
    , m_footnote(claudePopoverLabel(QString(), appCaption(this), StoneColor::textSecondary, this))
{
    setObjectName(QStringLiteral("ClaudeUsagePopover"));
    setFixedWidth(claudePopoverWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(14, 12, 14, 12);
    stack->setSpacing(12);
    QLabel *title =
        claudePopoverLabel(QString(), appFont(this, TextStyle::footnote, FontWeight::semibold), StoneColor::text, this);
    // Has to come before setText(), because the label must still be without text when it becomes a
    // heading.
    markAsAccessibleHeading(*title);
    title->setText(QStringLiteral("Claude usage"));
    stack->addWidget(title);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(12);
    stack->addWidget(m_rows);
    m_footnote->setObjectName(QStringLiteral("claudeUsageFootnote"));
    m_footnote->setWordWrap(true);
    stack->addWidget(m_footnote);
    followColorScheme(*this, [this](ColorScheme) { update(); });
    setUsage(usage);
}

void ClaudeUsagePopover::setUsage(const ClaudeUsage &usage)
{
    // m_built lets the first call through even when the usage equals the default one; without it
    // an empty usage would leave the footnote unset and the empty rows widget visible.
    if (usage == m_usage && m_built)
        return;
    m_built = true;
    m_usage = usage;
    // takeAt() hands over the layout item but leaves its widget a child of m_rows, so both are
    // deleted here; otherwise old rows would stay on screen under the new ones.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ClaudeUsage::Reading &reading : m_usage.readings)
        m_rowsLayout->addWidget(claudePopoverRow(reading, m_usage, m_rows));
    // A hidden widget takes no space in the layout, so without readings the title and footnote are
    // not held apart by an empty block.
    m_rows->setVisible(!m_usage.readings.isEmpty());
    m_footnote->setText(m_usage.footnote());
    // The width is fixed, so this changes the height to match the new rows and footnote.
    adjustSize();
}

void ClaudeUsagePopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::surface, *this));
}

} // namespace quorell
