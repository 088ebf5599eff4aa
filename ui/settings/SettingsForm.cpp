/*
 * Lays out grouped settings: a scrolling form stacks sections in one column, and a section stacks
 * its rows in a painted box between a header and a footer. Sections watch their rows through an
 * event filter, so callers just show or hide a row and the hairlines and the box follow. The
 * footer's colour is set by hand in its palette and is written again when the ink or the colour
 * scheme changes.
 */
#include "ui/settings/SettingsForm.h"

#include "ui/design/AccessibleHeading.h"
#include "ui/design/AccessibleOrder.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal settingsFormCornerRadius = 10;

// The rows' rounded box on the surface colour.
class SettingsFormRows final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint, so no stored colour has to be updated when the
        // appearance changes.
        painter.fillPath(roundedShape(QRectF(rect()), settingsFormCornerRadius),
            stoneColor(StoneColor::surface, *this));
    }
};

// The side margins of 12 equal those of the rows' layout, so header and footer text line up with
// the rows' content.
QLabel *settingsFormNote(const QString &text, TextStyle style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(appFont(parent, style, FontWeight::regular));
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setContentsMargins(12, 0, 12, 0);
    return label;
}

} // namespace

SettingsFormSection::SettingsFormSection(const QString &header, const QString &footer, QWidget *parent)
    : QWidget(parent)
    , m_rows(new SettingsFormRows(this))
    , m_rowLayout(new QVBoxLayout(m_rows))
    , m_footer(settingsFormNote(QString(), TextStyle::footnote, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        m_header = settingsFormNote(header, TextStyle::footnote, this);
        markAsAccessibleHeading(*m_header);
        layout->addWidget(m_header);
    }
    m_rowLayout->setContentsMargins(12, 6, 12, 6);
    m_rowLayout->setSpacing(6);
    layout->addWidget(m_rows);
    layout->addWidget(m_footer);
    followColorScheme(*m_footer, [this](ColorScheme scheme) { inkFooter(scheme); });
    setFooter(footer);
    // A section without rows shows no empty box.
    m_rows->hide();
    // The header, made after the rows' box, is read above it.
    orderChildrenAsLaidOut(*this);
}

// The first row gets no hairline and each later one gets its own just above it, so three rows have
// two hairlines. showHairlinesBetweenShownRows() relies on that pairing of the two lists.
void SettingsFormSection::addRow(QWidget *row)
{
    if (!m_rowWidgets.isEmpty()) {
        auto *hairline = new StoneHairline(m_rows);
        m_rowLayout->addWidget(hairline);
        m_hairlines.append(hairline);
    }
    m_rowLayout->addWidget(row);
    m_rowWidgets.append(row);
    row->installEventFilter(this);
    showHairlinesBetweenShownRows();
}

// Call it at most once for a section: afterwards the header sits in the new row, where
// replaceWidget() on the section's layout no longer finds it.
void SettingsFormSection::setHeaderAccessory(QWidget *accessory)
{
    Q_ASSERT(m_header);
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    delete layout()->replaceWidget(m_header, row); // the old item is ours
    rowLayout->addWidget(m_header, 1);
    rowLayout->addWidget(accessory);
    orderChildrenAsLaidOut(*this);
}

void SettingsFormSection::setFooter(const QString &text, StoneColor ink)
{
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
    // The palette is written only for a new ink; a change of colour scheme reaches inkFooter()
    // through the follower set up in the constructor.
    if (ink != m_footerInk) {
        m_footerInk = ink;
        inkFooter(colorSchemeOf(m_footer->palette()));
    }
}

bool SettingsFormSection::eventFilter(QObject *watched, QEvent *event)
{
    // These two events tell of the row's own showing or hiding and come even while the form is off
    // screen, when plain show and hide events would not.
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        && m_rowWidgets.contains(watched))
        showHairlinesBetweenShownRows();
    return QWidget::eventFilter(watched, event);
}

// A hairline shows when its row is shown and some row above it is too. With rows A, B and C and B
// hidden, the line above B goes and the one above C stays, leaving one line between A and C. With
// A hidden instead, the line above B goes, so the box never starts with a line.
void SettingsFormSection::showHairlinesBetweenShownRows()
{
    bool shownAbove = false;
    for (qsizetype index = 0; index < m_rowWidgets.size(); ++index) {
        // isHidden() tells whether the row itself is hidden. isVisible() would also be false while
        // the form is not on screen, and the box would then be hidden.
        const bool shown = !m_rowWidgets[index]->isHidden();
        if (index > 0)
            m_hairlines[index - 1]->setVisible(shown && shownAbove);
        shownAbove = shownAbove || shown;
    }
    m_rows->setVisible(shownAbove);
}

void SettingsFormSection::inkFooter(ColorScheme scheme)
{
    QPalette colours = m_footer->palette();
    // Changes just the role the label draws its text with; the rest of the palette stays as it
    // was.
    colours.setColor(m_footer->foregroundRole(), stoneColor(m_footerInk, scheme));
    m_footer->setPalette(colours);
}

SettingsForm::SettingsForm(QWidget *parent)
    : QScrollArea(parent)
    , m_column(new StoneFill(StoneColor::background))
    , m_sections(new QVBoxLayout(m_column))
{
    setObjectName(QStringLiteral("SettingsForm"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes to the rows; the form itself is no stop a screen reader could name.
    setFocusPolicy(Qt::NoFocus);
    // The viewport paints nothing: the column's background shows, also below it.
    viewport()->setAutoFillBackground(false);
    m_column->setFont(appBody(this));
    m_sections->setContentsMargins(20, 20, 20, 20);
    m_sections->setSpacing(sectionSpacing);
    // The stretch stays the last item and holds the sections at the top. New ones go in at count()
    // - 1: with two sections the count is 3, so the third goes in at index 2, before the stretch.
    m_sections->addStretch(1);
    setWidget(m_column);
}

SettingsFormSection *SettingsForm::addSection(const QString &header, const QString &footer)
{
    auto *section = new SettingsFormSection(header, footer, m_column);
    m_sections->insertWidget(m_sections->count() - 1, section);
    return section;
}

void SettingsForm::addPart(QWidget *part)
{
    part->setParent(m_column);
    m_sections->insertWidget(m_sections->count() - 1, part);
}

QList<SettingsFormSection *> SettingsForm::sections() const
{
    // Looks at the column's direct children only, so sections nested inside an added part are not
    // listed.
    return m_column->findChildren<SettingsFormSection *>(Qt::FindDirectChildrenOnly);
}

} // namespace quorell
