/*
 * Renders a named symbol into the label's pixmap, and does so again when the symbol or the colour
 * scheme changes, since the ink is part of the pixmap.
 */
#include "ui/signin/OnboardingSymbol.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Symbols.h"

#include <utility>

namespace quorell {

OnboardingSymbol::OnboardingSymbol(QString name, StoneColor ink, int side, QWidget *parent)
    : QLabel(parent)
    , m_name(std::move(name))
    , m_ink(ink)
    , m_side(side)
{
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    hideFromAccessibility(*this);
    followColorScheme(*this, [this](ColorScheme) { redraw(); });
}

void OnboardingSymbol::setSymbol(QString name, StoneColor ink)
{
    m_name = std::move(name);
    m_ink = ink;
    redraw();
}

void OnboardingSymbol::redraw()
{
    // The ratio keeps the symbol sharp on scaled screens: a side of 20 at ratio 2 asks for 40
    // device pixels.
    setPixmap(symbolIcon(m_name, stoneColor(m_ink, *this)).pixmap(QSize(m_side, m_side), devicePixelRatioF()));
}

} // namespace quorell
