/*
 * Wraps a ConnectedAppPhaseButton in a widget and turns its press, or a menu choice for the id
 * "figma", into a call of the start callback with false or true. The phase comes from outside
 * through setPhase; a press does not change it here.
 */
#include "ui/connectedapps/ConnectAppControl.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace quorell {

ConnectAppControl::ConnectAppControl(AppMetadata app, const QString &title, Start start, QWidget *parent)
    : QWidget(parent)
{
    const bool figma = app.id == QLatin1String("figma");
    m_control = ConnectedAppPhaseButton::make(title,
        figma ? ConnectedAppPhaseButton::Look::menu : ConnectedAppPhaseButton::Look::bordered, this);
    m_control.button->setObjectName(QStringLiteral("connectApp-") + app.id);
    m_control.button->setAccessibleName(tr("Connect ") + app.name);
    if (figma) {
        // setMenu takes no ownership, so the button is the menu's parent and deletes it.
        auto *menu = new QMenu(m_control.button);
        menu->setObjectName(QStringLiteral("connectAppMenu-") + app.id);
        QAction *signIn = menu->addAction(tr("Sign In with ") + app.name);
        signIn->setObjectName(QStringLiteral("connectAppSignIn"));
        QAction *token = menu->addAction(tr("Use a Personal Access Token…"));
        token->setObjectName(QStringLiteral("connectAppToken"));
        // Each action holds its own copy of start; an empty function would throw when called.
        connect(signIn, &QAction::triggered, this, [start] { start(false); });
        connect(token, &QAction::triggered, this, [start] { start(true); });
        // Holds because Look::menu makes a QToolButton in ConnectedAppPhaseButton::make.
        static_cast<QToolButton *>(m_control.button)->setMenu(menu);
    } else {
        connect(m_control.button, &QAbstractButton::clicked, this, [start = std::move(start)] { start(false); });
    }
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_control.button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ConnectAppControl::setPhase(ActionPhase phase)
{
    m_phase = phase;
    m_control.setPhase(phase);
}

} // namespace quorell
