/*
 * Builds the small labels, toggles and rows used by the pages, and a label that shortens its own
 * text. The builders return new widgets; one made without a parent gets its owner when the caller
 * places it. MiddleElidedLabel keeps the whole string apart from the one on screen and shortens
 * afresh from the whole whenever its width or font changes, so a label that grows wider gets its
 * text back.
 */
#include "ui/mcp/WorkspaceMCPText.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtCore/QEvent>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>

namespace quorell {

QLabel *mcpText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void mcpInk(QLabel &label, StoneColor ink)
{
    followColorScheme(label, [&label, ink](ColorScheme scheme) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, stoneColor(ink, scheme));
        label.setPalette(palette);
    });
}

QFont mcpMonospace(const QFont &sized)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports -1 as its point size, so only a positive one is copied. Given
    // a 13 pixel font, the fixed face first keeps its own point size and then takes 13 pixels in
    // the next step.
    font.setPointSizeF(sized.pointSizeF() > 0 ? sized.pointSizeF() : font.pointSizeF());
    if (sized.pixelSize() > 0)
        font.setPixelSize(sized.pixelSize());
    return font;
}

QCheckBox *mcpToggle(const QString &title, const QString &name)
{
    auto *toggle = new QCheckBox(title);
    toggle->setObjectName(name);
    toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return toggle;
}

QWidget *mcpValueRow(const QString &label, QWidget *value, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    QLabel *title = mcpText(label);
    title->setWordWrap(false);
    layout->addWidget(title);
    layout->addStretch(1);
    // This replaces any name the value had: a row named "toolKey" holds a value named
    // "toolKeyValue".
    value->setObjectName(name + QStringLiteral("Value"));
    layout->addWidget(value, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

MiddleElidedLabel::MiddleElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAccessibleName(text);
    setToolTip(text);
    // The label's width hint follows the shown text, which elide() itself changes, so the layout
    // is told to ignore it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    elide();
}

QSize MiddleElidedLabel::minimumSizeHint() const
{
    // One letter on either side of the ellipsis is the least that still reads as shortened text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("m\u2026m")), QLabel::minimumSizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void MiddleElidedLabel::elide()
{
    const int width = contentsRect().width();
    setText(width > 0 ? fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, width) : m_fullText);
}

} // namespace quorell
