/*
 * Makes a button in one of three looks whose visible text is not its own but a label laid out
 * inside it, so that an ActionPhaseLabel can show the phase there. make returns the button and
 * that label as a pair of plain pointers; setPhase then keeps both in step.
 */
#include "ui/connectedapps/ConnectedAppPhaseButton.h"

#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/Symbols.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/design/MenuIndicator.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace quorell {

namespace {

constexpr qreal kConnectedAppButtonRadius = 6;

} // namespace

ConnectedAppPhaseButton ConnectedAppPhaseButton::make(const QString &text, Look look, QWidget *parent,
    const QString &symbol)
{
    // Each look needs a case below: without one the pointer stays null and is dereferenced right
    // after the switch.
    QAbstractButton *button = nullptr;
    switch (look) {
    case Look::bordered:
        button = new SecondaryButton(QString(), kConnectedAppButtonRadius, parent);
        break;
    case Look::destructive:
        button = new DestructiveButton(QString(), kConnectedAppButtonRadius, parent);
        break;
    case Look::menu: {
        auto *menuButton = new QToolButton(parent);
        opensMenuOnPress(*menuButton);
        hideMenuIndicator(*menuButton);
        menuButton->setMinimumHeight(StoneButton::minimumHeight);
        button = menuButton;
        break;
    }
    }
    // The button's own text is empty, so assistive tools need the name from here.
    button->setAccessibleName(text);
    if (auto *push = qobject_cast<QPushButton *>(button))
        push->setAutoDefault(false);
    auto *title = new QLabel(text);
    title->setTextFormat(Qt::PlainText);
    title->setFont(appBody(button));
    QWidget *rest = title;
    if (!symbol.isEmpty()) {
        rest = new QWidget;
        auto *row = new QHBoxLayout(rest);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *icon = new QLabel;
        followColorScheme(*icon, [icon, symbol](ColorScheme scheme) {
            icon->setPixmap(symbolIcon(symbol, stoneColor(StoneColor::text, scheme)).pixmap(14, 14));
        });
        row->addWidget(icon);
        row->addWidget(title);
    }
    auto *label = new ActionPhaseLabel(rest);
    auto *inside = new QHBoxLayout(button);
    inside->setContentsMargins(StoneButton::sidePadding, 0, StoneButton::sidePadding, 0);
    inside->addWidget(label, 0, Qt::AlignCenter);
    // A Qt button sizes itself from its own text, which is empty here, so the width comes from the
    // label: were sidePadding 10, a label 80 wide would give 80 + 2 * 10 = 100.
    button->setMinimumWidth(label->sizeHint().width() + 2 * StoneButton::sidePadding);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return {button, label};
}

void ConnectedAppPhaseButton::setPhase(ActionPhase phase) const
{
    label->setPhase(phase);
    // Disabled in every phase but idle, so that a second press cannot start the action while it
    // runs.
    button->setEnabled(phase == ActionPhase::idle);
}

} // namespace quorell
