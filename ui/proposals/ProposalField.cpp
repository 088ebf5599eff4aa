/*
 * Wraps a GrowingTextEdit in a caption and a painted rounded box, and separates typing from text
 * set by the owner. Typing leaves through textEdited; setText raises a flag that silences that
 * signal, so an owner can write its state back after each keystroke without a loop. The box's
 * minimum height is worked out from the editor's font, so fitBox runs after the font is set and
 * again when it changes.
 */
#include "ui/proposals/ProposalField.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/GrowingTextEdit.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quorell {

namespace {

constexpr int kProposalFieldMinimumHeight = 44;
constexpr int kProposalFieldPaddingX = 12;
constexpr int kProposalFieldPaddingY = 8;
constexpr qreal kProposalFieldRadius = 8;

} // namespace

// The editor is created inside m_box, so m_box must stay declared before m_edit in the class. A
// maximum below the minimum is raised to it for the editor's growth, and the minimum counts as at
// least one line.
ProposalField::ProposalField(const QString &label, const QString &prompt, int minimumLines, int maximumLines,
    QWidget *parent)
    : QWidget(parent)
    , m_box(new QWidget(this))
    , m_edit(
          new GrowingTextEdit(std::max(minimumLines, maximumLines), StoneColor::text, StoneColor::textTertiary, m_box))
    , m_minimumLines(std::max(1, minimumLines))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel *caption = screenLabel(label, appFont(this, TextStyle::caption, FontWeight::semibold),
        StoneColor::textSecondary, Qt::AlignLeft, this);
    hideFromAccessibility(*caption);
    column->addWidget(caption);

    auto *inside = new QVBoxLayout(m_box);
    inside->setContentsMargins(kProposalFieldPaddingX, kProposalFieldPaddingY, kProposalFieldPaddingX,
        kProposalFieldPaddingY);
    // Top alignment leaves the editor at its own height, so a taller box has empty space below the
    // text.
    inside->addWidget(m_edit, 0, Qt::AlignTop);
    column->addWidget(m_box);

    m_edit->setFont(appBody(this));
    m_edit->setPlaceholderText(prompt);
    m_edit->setAccessibleName(label);
    m_edit->setSubmitsOnReturn(maximumLines <= 1);
    connect(m_edit, &GrowingTextEdit::submitted, this, &ProposalField::submitted);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            Q_EMIT textEdited(m_edit->toPlainText());
    });
    fitBox();
}

QString ProposalField::text() const
{
    return m_edit->toPlainText();
}

void ProposalField::setText(const QString &text)
{
    // setPlainText would move the cursor to the start and drop the undo history, so equal text
    // must not reach it.
    if (text == m_edit->toPlainText())
        return;
    // textChanged is emitted during setPlainText, so the flag has to be up around exactly that
    // call.
    m_settingText = true;
    m_edit->setPlainText(text);
    m_settingText = false;
}

QPlainTextEdit *ProposalField::editor() const
{
    return m_edit;
}

// The box holds the fewest lines even while the field shows fewer.
void ProposalField::fitBox()
{
    // With a line spacing of 17, three lines need 51 + 16 = 67 pixels, while one line needs 33 and
    // is raised to 44.
    const int lines = int(std::ceil(m_minimumLines * m_edit->fontMetrics().lineSpacing()));
    m_box->setMinimumHeight(std::max(kProposalFieldMinimumHeight, lines + 2 * kProposalFieldPaddingY));
}

// The field paints the box's fill and border itself, beneath its children. m_box is a direct
// child, so its geometry is already in the field's coordinates.
void ProposalField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = m_box->geometry();
    painter.fillPath(roundedShape(box, kProposalFieldRadius), stoneColor(StoneColor::background, *this));
    strokeInsideEdge(painter, box, kProposalFieldRadius, stoneColor(StoneColor::border, *this));
}

// A click in the box below the text still reaches the field.
void ProposalField::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    m_edit->setFocus(Qt::MouseFocusReason);
}

void ProposalField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        fitBox();
}

} // namespace quorell
