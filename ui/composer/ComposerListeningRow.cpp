/*
 * Shows an accent dot, a title and a wrapping hint side by side, and speaks for them as one
 * element: the children are hidden from assistive technology and the row's own accessible name
 * carries the text. setInputs picks the hint and then builds that name from the label, so the
 * label is where the current wording is kept and hint() reads it back. The dot is an empty widget
 * that only reserves a place in the layout; paintEvent draws the circle there.
 */
#include "ui/composer/ComposerListeningRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/AccessibleName.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/OneLineText.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int kListeningDot = 8;
constexpr int kListeningSpacing = 8;
constexpr int kListeningPadding = 4;
constexpr int kListeningMinimumHeight = 30;
constexpr int kListeningHintLines = 2;

} // namespace

ComposerListeningRow::ComposerListeningRow(QWidget *parent)
    : QWidget(parent)
    , m_dot(new QWidget(this))
    , m_title(new OneLineText(this))
    , m_hint(new QLabel(this))
{
    setObjectName(QStringLiteral("ComposerListeningRow"));
    setMinimumHeight(kListeningMinimumHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kListeningPadding, 0, kListeningPadding, 0);
    row->setSpacing(kListeningSpacing);

    // Drawn by the row, in the accent colour of its own appearance.
    m_dot->setFixedSize(kListeningDot, kListeningDot);
    hideFromAccessibility(*m_dot);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);

    m_title->setObjectName(QStringLiteral("listeningTitle"));
    m_title->setFont(appBody(this));
    m_title->setColor(StoneColor::textTertiary);
    m_title->setText(QStringLiteral("Listening"));
    // The title keeps its own width, so the hint, which has the stretch, takes the rest and wraps
    // inside it.
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hideFromAccessibility(*m_title);
    row->addWidget(m_title, 0, Qt::AlignVCenter);

    m_hint->setObjectName(QStringLiteral("listeningHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(appFootnote(this));
    followColorScheme(*m_hint, [hint = m_hint](ColorScheme scheme) {
        QPalette palette = hint->palette();
        palette.setColor(QPalette::WindowText, stoneColor(StoneColor::textSecondary, scheme));
        hint->setPalette(palette);
    });
    // Without a cap, word wrap could make the label taller and taller in a narrow row. With a line
    // spacing of 15 pixels, for example, two lines stop it at 30.
    m_hint->setMaximumHeight(QFontMetrics(m_hint->font()).lineSpacing() * kListeningHintLines);
    m_hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    hideFromAccessibility(*m_hint);
    row->addWidget(m_hint, 1, Qt::AlignVCenter);

    setInputs({});
}

void ComposerListeningRow::setInputs(const ComposerListeningInputs &inputs)
{
    m_hint->setText(inputs.isSpaceHoldRecording ? QStringLiteral("Release Space to send · Esc to cancel")
                                                : QStringLiteral("Click the mic to send · Esc to cancel"));
    // Has to come after the hint's new text is set, because the name is read from the label; the
    // other way round it would announce the previous hint.
    setAccessibleNameWhenChanged(*this, QStringLiteral("Listening, ") + m_hint->text());
}

QString ComposerListeningRow::hint() const
{
    return m_hint->text();
}

void ComposerListeningRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(stoneColor(StoneColor::accent, *this));
    // The dot is a direct child, so its geometry is already in the row's coordinates and needs no
    // mapping.
    painter.drawEllipse(QRectF(m_dot->geometry()));
}

} // namespace quorell
