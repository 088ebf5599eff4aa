/*
 * Builds the widgets of the work trace list: its labels, its titled sections and its step,
 * reasoning and task rows. A row takes its texts and its accessible name in setItem and its
 * colours in applyColours, which runs again when the palette changes. Rows carry a dynamic
 * property that the accessibility factory here looks for, so that each is met as one element. A
 * section only places rows in its layout; they are created and deleted by the keyed rows that call
 * it.
 */
#include "ui/message/WorkTraceRows.h"

#include "models/turn/TraceOffset.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/message/WorkTraceView.h"
#include "ui/thread/ParticipantChip.h"

#include <QtCore/QEvent>
#include <QtGui/QAccessible>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

// The one link between combineForAccessibility, which sets this property, and the factory, which
// tests it.
constexpr char workTraceCombinedProperty[] = "quorellWorkTraceCombined";
constexpr int workTraceRowSide = 16;
constexpr int workTraceRowGap = 4;
constexpr int workTraceOffsetWidth = 36;

// A row that screen readers meet as one static text: its accessible name.
class WorkTraceRowAccessible final : public QAccessibleWidget
{
public:
    explicit WorkTraceRowAccessible(QWidget *row)
        : QAccessibleWidget(row, QAccessible::StaticText)
    {
    }

    // With no children reported, a screen reader does not step into the row's labels and read them
    // a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

// Qt asks its installed factories for an object's interface; a null answer passes the object on,
// so widgets without the property keep their usual one. The cast relies on the isWidgetType test
// before it.
QAccessibleInterface *workTraceRowAccessible(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(workTraceCombinedProperty).toBool())
        return new WorkTraceRowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

void combineForAccessibility(QWidget &row)
{
    // The initialiser of a local static runs once, so the first row installs the factory and later
    // rows skip it.
    static const bool installed = (QAccessible::installFactory(workTraceRowAccessible), true);
    Q_UNUSED(installed);
    // Set while the row is being constructed, because Qt keeps an interface once it has made one
    // for an object.
    row.setProperty(workTraceCombinedProperty, true);
}

// Wraps onto as many lines as the text needs at the width it is given; a
// word longer than the column (a path) is cut rather than widening it.
void wrapWorkTraceText(QLabel &label)
{
    label.setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A newly made policy has this flag off. The layout needs it to ask how tall the text is at a
    // given width, or wrapped lines could get too little height.
    policy.setHeightForWidth(true);
    label.setSizePolicy(policy);
}

void setTextIfChanged(QLabel &label, const QString &text)
{
    // Setting the same text again would drop the reader's selection.
    if (label.text() != text)
        label.setText(text);
}

} // namespace

QLabel *workTraceLabel(const QFont &font, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Outside texts: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

void setWorkTraceInk(QLabel &label, const QColor &ink)
{
    // Starts from the label's own palette, so roles such as the selection's highlight stay as they
    // are.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    label.setPalette(palette);
}

WorkTraceSection::WorkTraceSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout)
{
    auto *heading = workTraceLabel(appFont(this, TextStyle::footnote, FontWeight::semibold),
        QStringLiteral("work-trace-section-title"), this);
    heading->setText(title);
    heading->setContentsMargins(workTraceRowSide, 0, workTraceRowSide, 2);
    // The section carries the title as its accessible name, so the heading would only repeat it.
    hideFromAccessibility(*heading);
    setAccessibleName(title);
    followColorScheme(*heading,
        [heading](ColorScheme scheme) { setWorkTraceInk(*heading, stoneColor(StoneColor::textSecondary, scheme)); });

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    auto *column = new QVBoxLayout(this);
    // The gap of 12 belongs to the section, so it disappears along with a hidden one.
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addLayout(m_rows);
}

// Compares the layout's rows with the wanted list and does nothing when they match. Any difference
// rebuilds the order: going from A, B to A, C takes out what is there and adds A and C again.
void WorkTraceSection::arrange(const QList<QWidget *> &rows)
{
    QList<QWidget *> current;
    // Rows deleted before this call are not met here, since Qt drops a destroyed child's layout
    // item.
    for (int index = 0; index < m_rows->count(); ++index)
        current.append(m_rows->itemAt(index)->widget());
    if (current == rows)
        return;
    // This takes the row out of the layout only; it stays alive as a child of the section.
    for (QWidget *row : current)
        m_rows->removeWidget(row);
    for (QWidget *row : rows) {
        m_rows->addWidget(row);
        // A child created after its parent was shown stays hidden until it is shown explicitly.
        row->show();
    }
}

// The colours cannot be set from here: applyColours is pure virtual, and the labels of the derived
// row do not exist yet. Each derived class sees to its first colouring.
WorkTraceRow::WorkTraceRow(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(name);
    combineForAccessibility(*this);
}

void WorkTraceRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Colouring a label changes that label's palette and not the row's, so this does not call
    // itself again.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

WorkTraceStepRow::WorkTraceStepRow(qint64 id, QWidget *parent)
    : WorkTraceRow(QStringLiteral("step-") + QString::number(id), parent)
    , m_offset(workTraceLabel(appFootnote(this), QStringLiteral("step-offset"), this))
    , m_label(workTraceLabel(appCaption(this), QStringLiteral("step-label"), this))
    , m_text(workTraceLabel(appSubheadline(this), QStringLiteral("step-text"), this))
{
    // Most faces draw digits at one width, so the clock texts line up.
    m_offset->setMinimumWidth(workTraceOffsetWidth);
    wrapWorkTraceText(*m_label);
    wrapWorkTraceText(*m_text);
    // Selecting by mouse alone does not make the label a tab stop, so the keyboard need not pass
    // through every step.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setCursor(Qt::IBeamCursor);

    // The offset and the label share their first baseline.
    const int offsetAscent = QFontMetrics(m_offset->font()).ascent();
    const int labelAscent = QFontMetrics(m_label->font()).ascent();
    // At most one of the two paddings is above 0. With ascents of 12 for the offset and 10 for the
    // label, the offset gets 0 and the stack 2, so both baselines lie 12 below the row's top
    // margin.
    m_offset->setContentsMargins(0, std::max(0, labelAscent - offsetAscent), 0, 0);
    auto *stack = new QVBoxLayout;
    stack->setContentsMargins(0, std::max(0, offsetAscent - labelAscent), 0, 0);
    stack->setSpacing(2);
    stack->addWidget(m_label);
    stack->addWidget(m_text);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(workTraceRowSide, workTraceRowGap, workTraceRowSide, workTraceRowGap);
    line->setSpacing(12);
    line->addWidget(m_offset, 0, Qt::AlignTop);
    line->addLayout(stack, 1);
    // A new row gets its first colours here, as setItem recolours only when the failed state
    // flips.
    applyColours();
}

void WorkTraceStepRow::setItem(const WorkTrace::Step &step)
{
    // A step without an offset leaves this label empty, but its minimum width still keeps the
    // texts in line with the other rows.
    const QString offset = step.offset ? formatTraceOffset(*step.offset) : QString();
    const QString label = WorkTraceView::stepLabel(step);
    setTextIfChanged(*m_offset, offset);
    setTextIfChanged(*m_label, label);
    setTextIfChanged(*m_text, WorkTraceView::stepText(step));
    // Chosen anew each time, because a kept row may be given a step of another kind.
    const QFont font = step.kind == WorkTrace::Step::Kind::said ? appFootnote(this) : appSubheadline(this);
    if (m_text->font() != font)
        m_text->setFont(font);
    // Empty parts are left out so that no stray commas are spoken. A finished tool step "grep"
    // with 3 calls, no offset and no duration becomes "Tool, grep, 3 calls".
    QStringList spoken;
    for (const QString &part : {offset, label, WorkTraceView::stepAccessibilityLabel(step)})
        if (!part.isEmpty())
            spoken.append(part);
    setAccessibleName(spoken.join(QStringLiteral(", ")));
    const bool failed = step.outcome == TurnTraceStep::Outcome::failed;
    // m_failed starts as false, which matches the colours set by the constructor.
    if (failed != m_failed) {
        m_failed = failed;
        applyColours();
    }
}

void WorkTraceStepRow::applyColours()
{
    // Resolved against the row: during a palette change it sees the new
    // appearance before its labels do.
    setWorkTraceInk(*m_offset, stoneColor(StoneColor::textSecondary, *this));
    setWorkTraceInk(*m_label, stoneColor(m_failed ? StoneColor::error : StoneColor::textTertiary, *this));
    setWorkTraceInk(*m_text, stoneColor(StoneColor::text, *this));
}

// The position serves as the row's key, so a kept row may be given a different text later.
WorkTraceReasoningRow::WorkTraceReasoningRow(qsizetype position, QWidget *parent)
    : WorkTraceRow(QStringLiteral("reasoning-") + QString::number(position), parent)
    , m_text(workTraceLabel(appFootnote(this), QStringLiteral("reasoning-text"), this))
{
    wrapWorkTraceText(*m_text);
    auto *line = new QVBoxLayout(this);
    line->setContentsMargins(workTraceRowSide, workTraceRowGap, workTraceRowSide, workTraceRowGap);
    line->addWidget(m_text);
    applyColours();
}

void WorkTraceReasoningRow::setItem(const QString &reasoning)
{
    setTextIfChanged(*m_text, reasoning);
    setAccessibleName(reasoning);
}

void WorkTraceReasoningRow::applyColours()
{
    setWorkTraceInk(*m_text, stoneColor(StoneColor::textTertiary, *this));
}

WorkTraceTaskRow::WorkTraceTaskRow(const QString &id, QWidget *parent)
    : WorkTraceRow(QStringLiteral("task-") + id, parent)
    , m_symbol(new QLabel(this))
    , m_title(workTraceLabel(appFootnote(this), QStringLiteral("task-title"), this))
{
    m_symbol->setObjectName(QStringLiteral("task-symbol"));
    // A square sized by the footnote style, to match the title's font beside it.
    const int side = symbolSide(this, TextStyle::footnote);
    m_symbol->setFixedSize(side, side);
    wrapWorkTraceText(*m_title);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(workTraceRowSide, workTraceRowGap, workTraceRowSide, workTraceRowGap);
    line->setSpacing(6);
    line->addWidget(m_symbol, 0, Qt::AlignTop);
    line->addWidget(m_title, 1);
}

void WorkTraceTaskRow::setItem(const AgentTask &task)
{
    setTextIfChanged(*m_title, task.title);
    setAccessibleName(WorkTraceView::taskAccessibilityLabel(task));
    const QString symbol = task.completed ? QStringLiteral("checkmark.circle") : QStringLiteral("circle");
    // The name starts empty and so differs from both symbols: the first setItem does the first
    // colouring, which the constructor leaves out because there is no symbol to draw yet.
    if (symbol != m_symbolName) {
        m_symbolName = symbol;
        applyColours();
    }
}

void WorkTraceTaskRow::applyColours()
{
    const QColor ink = stoneColor(StoneColor::textTertiary, *this);
    // The ink is baked into the pixmap, so a palette change has to draw it again. The device pixel
    // ratio keeps it sharp: at a ratio of 2, a side of 14 is drawn with 28 pixels.
    m_symbol->setPixmap(symbolIcon(m_symbolName, ink).pixmap(m_symbol->size(), devicePixelRatioF()));
    setWorkTraceInk(*m_title, ink);
}

} // namespace quorell
