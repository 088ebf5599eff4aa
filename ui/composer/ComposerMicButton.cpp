/*
 * Draws a square voice button whose whole look is derived from the last inputs. setInputs updates
 * the child spinner, the texts and the enabled state, while paintEvent draws the symbol that
 * symbol() names. showsSpinner() decides between the two, so the spinner and a painted symbol are
 * not shown together. A click only calls the owner; the look changes when the owner passes new
 * inputs.
 */
#include "ui/composer/ComposerMicButton.h"

#include "ui/design/AccessibleName.h"
#include "ui/design/FocusRing.h"
#include "ui/design/PlainToolTip.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>

namespace quorell {

ComposerMicButton::ComposerMicButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new SmallSpinner(this))
{
    setObjectName(QStringLiteral("composer-mic"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(appBody(this));
    // Centred once, since the side is constant and the size policy fixed; a spinner of 16 would
    // sit at (30 - 16) / 2 = 7.
    m_spinner->move((side - SmallSpinner::side) / 2, (side - SmallSpinner::side) / 2);
    // The spinner paints itself: it dims with the button through an effect.
    m_spinner->setGraphicsEffect(new QGraphicsOpacityEffect(m_spinner));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Called from a copy, because the owner may answer with new inputs, which replace the
        // stored function during the call.
        const std::function<void()> click = m_inputs.onClick;
        if (click)
            click();
    });
    setInputs({});
}

void ComposerMicButton::setInputs(const ComposerMicInputs &inputs)
{
    m_inputs = inputs;
    setEnabled(!inputs.isMicDisabled);
    m_spinner->setVisible(showsSpinner());
    // The cast relies on the effect installed in the constructor; it must stay there and keep this
    // type.
    static_cast<QGraphicsOpacityEffect *>(m_spinner->graphicsEffect())->setOpacity(inputs.isMicDisabled ? 0.4 : 1.0);
    const bool recording = inputs.isRecordingVoice;
    setAccessibleNameWhenChanged(*this,
        recording ? QStringLiteral("Send voice message") : QStringLiteral("Record voice message"));
    setToolTip(plainToolTip(recording ? QStringLiteral("Click to send, or press Esc to cancel")
                                      : QStringLiteral("Click, or hold Space in an empty field, to talk")));
    update();
}

QString ComposerMicButton::symbol() const
{
    if (showsSpinner())
        return {};
    return m_inputs.isRecordingVoice ? QStringLiteral("mic.fill") : QStringLiteral("mic");
}

bool ComposerMicButton::showsSpinner() const
{
    // Recording wins over busy: with both flags set there is no spinner, and the filled symbol
    // shows.
    return m_inputs.isVoiceBusy && !m_inputs.isRecordingVoice;
}

QSize ComposerMicButton::sizeHint() const
{
    return {side, side};
}

QSize ComposerMicButton::minimumSizeHint() const
{
    return sizeHint();
}

void ComposerMicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
    // Empty while the spinner shows. The focus ring is painted before this return, so a busy
    // button still shows keyboard focus.
    const QString name = symbol();
    if (name.isEmpty())
        return;
    // The symbol in the body font: as tall as its ascent.
    const int glyph = QFontMetrics(font()).ascent();
    const QRect area((width() - glyph) / 2, (height() - glyph) / 2, glyph, glyph);
    const StoneColor ink = m_inputs.isRecordingVoice ? StoneColor::accent : StoneColor::textSecondary;
    symbolIcon(name, stoneColor(ink, *this)).paint(&painter, area);
}

bool ComposerMicButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace quorell
