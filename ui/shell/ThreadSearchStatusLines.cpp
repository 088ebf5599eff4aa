/*
 * Shows the state of a thread search above a fixed help line. Phase, fallback, palette and font
 * changes all lead to refresh(), which derives the text, visibility, inks and accessible name
 * afresh, so no partial updates have to be kept consistent.
 */
#include "ui/shell/ThreadSearchStatusLines.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

QLabel *statusLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

// Starts from the widget's current palette, so roles other than these two keep their colours.
void setInk(QWidget &widget, const QColor &ink)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Highlight, ink);
    widget.setPalette(palette);
}

} // namespace

// m_phaseLine is the parent of the three widgets initialised after it, so it must stay declared
// before them in the class: members are initialised in declaration order, not in the order written
// here.
ThreadSearchStatusLines::ThreadSearchStatusLines(ThreadSearchPhase phase, ThreadSearchFallback fallback,
    QWidget *parent)
    : QWidget(parent)
    , m_phase(phase)
    , m_fallback(fallback)
    , m_phaseLine(new QWidget(this))
    , m_progress(new SmallSpinner(m_phaseLine))
    , m_symbol(new QLabel(m_phaseLine))
    , m_phaseText(statusLabel(QStringLiteral("threadSearchPhaseText"), m_phaseLine))
    , m_help(statusLabel(QStringLiteral("threadSearchHelpLine"), this))
{
    setObjectName(QStringLiteral("ThreadSearchStatusLines"));
    // Changing the font can send a FontChange event at once and so run refresh() before the
    // constructor is done. That works because the initialiser list has already created each widget
    // refresh() touches.
    setFont(appCaption(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_phaseLine->setObjectName(QStringLiteral("threadSearchPhaseLine"));
    m_progress->setObjectName(QStringLiteral("threadSearchProgress"));
    m_symbol->setObjectName(QStringLiteral("threadSearchPhaseSymbol"));
    auto *phaseRow = new QHBoxLayout(m_phaseLine);
    phaseRow->setContentsMargins(0, 0, 0, 0);
    phaseRow->setSpacing(8);
    phaseRow->addWidget(m_progress, 0, Qt::AlignVCenter);
    phaseRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The stretch gives the text all the width the spinner and symbol leave, so it wraps there.
    phaseRow->addWidget(m_phaseText, 1);

    m_help->setText(
        QStringLiteral("Searches titles and thread summaries. A thread with no summary yet matches by title."));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_phaseLine);
    column->addWidget(m_help);
    refresh();
}

void ThreadSearchStatusLines::setPhase(ThreadSearchPhase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    refresh();
}

void ThreadSearchStatusLines::setFallback(ThreadSearchFallback fallback)
{
    if (fallback == m_fallback)
        return;
    m_fallback = fallback;
    refresh();
}

void ThreadSearchStatusLines::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The inks follow the appearance; the symbol's size follows the font.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        refresh();
}

void ThreadSearchStatusLines::refresh()
{
    using Kind = ThreadSearchPhase::Kind;
    const Kind kind = m_phase.kind();
    const QColor tertiary = stoneColor(StoneColor::textTertiary, *this);
    const QColor error = stoneColor(StoneColor::error, *this);
    const QColor phaseInk = kind == Kind::failed ? error : tertiary;

    const QString phaseText = threadSearchPhaseLine(m_phase, m_fallback);

    m_phaseText->setText(phaseText);
    // With no phase text the whole row is hidden, and the column layout then gives it neither
    // height nor spacing, so the help line moves up.
    m_phaseLine->setVisible(!phaseText.isEmpty());
    m_progress->setVisible(kind == Kind::searching);
    m_symbol->setVisible(kind == Kind::failed);
    if (kind == Kind::failed) {
        // The symbol is a square as tall as a line of text. Passing the device pixel ratio keeps
        // it sharp: a side of 16 at a ratio of 2 is rendered at 32 pixels. It is drawn again on
        // each refresh while failed, so it picks up a new colour or font.
        const int side = QFontMetrics(font()).height();
        m_symbol->setPixmap(
            symbolIcon(u"exclamationmark.triangle", error).pixmap(QSize(side, side), devicePixelRatioF()));
    }
    // These calls change the palettes of child widgets, not of this one, so they do not come back
    // here through changeEvent(). Only the phase text takes the error ink on failure; the help
    // line keeps its own.
    setInk(*m_phaseText, phaseInk);
    setInk(*m_progress, tertiary);
    setInk(*m_help, stoneColor(StoneColor::textSecondary, *this));

    // One element for assistive technology: the lines read together.
    setAccessibleName(phaseText.isEmpty() ? m_help->text() : phaseText + QStringLiteral(", ") + m_help->text());
}

} // namespace quorell
