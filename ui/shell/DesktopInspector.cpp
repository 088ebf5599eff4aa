/*
 * Switches one column between a fixed empty state and a trace screen made by the factory function
 * it was given. setTrace() does the switching and keeps the target it last showed, so an equal
 * target changes nothing. The background is read from the palette on each paint, while the icon
 * and label colours are stored in the widgets and have to be written again by applyColours() when
 * the palette changes.
 */
#include "ui/shell/DesktopInspector.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/shell/DesktopLayoutModel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int kInspectorSymbolSide = 36;
constexpr int kInspectorEmptyMargin = 24;

QLabel *inspectorLabel(const QString &text, const QFont &font, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// Replaces only the role a QLabel draws its text in; the rest of the label's palette is kept.
void inspectorInk(QLabel &label, const QColor &ink)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, ink);
    label.setPalette(palette);
}

} // namespace

DesktopInspector::DesktopInspector(DesktopLayoutFactory::MakeWorkTrace makeWorkTrace, QWidget *parent)
    : QWidget(parent)
    , m_makeWorkTrace(std::move(makeWorkTrace))
    , m_layout(new QVBoxLayout(this))
    , m_emptyState(new QWidget(this))
{
    setObjectName(QStringLiteral("DesktopInspector"));
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_emptyState->setObjectName(QStringLiteral("inspector-empty-state"));
    m_emptyIcon = new QLabel(m_emptyState);
    m_emptyIcon->setObjectName(QStringLiteral("inspector-empty-icon"));
    m_emptyIcon->setAlignment(Qt::AlignHCenter);
    m_emptyIcon->setFixedHeight(kInspectorSymbolSide);
    m_emptyTitle = inspectorLabel(desktoplayout::inspectorEmptyTitle.toString(), appHeadline(this),
        QStringLiteral("inspector-empty-title"), m_emptyState);
    m_emptyDescription = inspectorLabel(desktoplayout::inspectorEmptyDescription.toString(), appCallout(this),
        QStringLiteral("inspector-empty-description"), m_emptyState);
    auto *column = new QVBoxLayout(m_emptyState);
    column->setContentsMargins(kInspectorEmptyMargin, kInspectorEmptyMargin, kInspectorEmptyMargin,
        kInspectorEmptyMargin);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(m_emptyIcon);
    column->addWidget(m_emptyTitle);
    column->addWidget(m_emptyDescription);
    column->addStretch(1);
    m_layout->addWidget(m_emptyState);
    // Comes last because it writes to the icon and both labels, which are null or unset until
    // created above.
    applyColours();
}

void DesktopInspector::setTrace(const std::optional<WorkTraceTarget> &trace)
{
    // A caller may pass the target on every refresh; an equal one keeps the present screen with
    // whatever state it holds.
    if (trace == m_trace)
        return;
    m_trace = trace;
    // Deleting the widget also takes it out of the layout and turns the QPointer null, so without
    // a new trace the visibility test below brings back the empty state.
    delete m_traceView;
    if (trace) {
        m_traceView = m_makeWorkTrace(*trace, this);
        m_layout->addWidget(m_traceView);
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        m_traceView->show();
    }
    m_emptyState->setVisible(!m_traceView);
}

void DesktopInspector::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void DesktopInspector::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

// Read from the palette each time, so an appearance change recolours the text.
void DesktopInspector::applyColours()
{
    const QColor tertiary = stoneColor(StoneColor::textTertiary, *this);
    // The colour is baked into the pixmap, so a new colour needs a new pixmap. At a device pixel
    // ratio of 2, the 36-pixel symbol is asked for with 72 physical pixels a side.
    m_emptyIcon->setPixmap(symbolIcon(desktoplayout::inspectorEmptySymbol, tertiary)
                               .pixmap(QSize(kInspectorSymbolSide, kInspectorSymbolSide), devicePixelRatioF()));
    inspectorInk(*m_emptyTitle, stoneColor(StoneColor::text, *this));
    inspectorInk(*m_emptyDescription, stoneColor(StoneColor::textSecondary, *this));
}

} // namespace quorell
