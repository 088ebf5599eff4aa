/*
 * Lays out a conversation's top bar as a single row: Back or an empty widget, the title between
 * two stretches, then the thread menu or another empty widget. Which parts exist is settled once,
 * in the constructor, by which callbacks in the actions are set. The title then follows the
 * model's titleChanged signal, while the menu is built anew at each opening, so its items reflect
 * the state at that moment. Clicks go through the stored callbacks, and the bar changes nothing in
 * the model itself.
 */
#include "ui/mobile/ConversationBar.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <utility>

namespace quorell {

namespace {

// The least height of a title a finger can hit.
constexpr int conversationBarTitleHeight = 44;

// Sets two palette roles because the title comes in two kinds: a label draws its text with
// WindowText, a tool button with ButtonText. With both set, either kind gets the same colour.
void conversationBarInk(QWidget &widget)
{
    setStoneRole(widget, QPalette::WindowText, StoneColor::text);
    setStoneRole(widget, QPalette::ButtonText, StoneColor::text);
}

} // namespace

ConversationBar::ConversationBar(MobileWyrleChatBarModel &model, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("ConversationBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);
    // Both sides as wide, so the title stays in the middle.
    if (m_actions.onBack) {
        auto *back = new StoneToolbarButton(QStringLiteral("chevron.left"), QStringLiteral("Back"),
            stoneColor(StoneColor::text), this);
        back->setObjectName(QStringLiteral("conversation-back"));
        back->setToolTip(QStringLiteral("Back"));
        back->setText(QStringLiteral("Back"));
        // The callback was found set just above and m_actions is not assigned again, so a click
        // needs no second check. Calling an empty std::function would throw.
        connect(back, &QToolButton::clicked, this, [this] { m_actions.onBack(); });
        row->addWidget(back);
    } else {
        // An empty widget takes Back's place. Without it the two stretches would share the freed
        // width equally, and the title would sit left of the middle by about half a button.
        auto *leading = new QWidget(this);
        leading->setFixedWidth(StoneToolbarButton::side);
        row->addWidget(leading);
    }
    row->addStretch();
    // Exactly one of m_switcherTitle and m_plainTitle is made here and the other stays null.
    // showTitle() relies on that to pick its widget, and both kinds carry the same object name.
    if (m_actions.onOpenSwitcher) {
        m_switcherTitle = new QToolButton(this);
        m_switcherTitle->setObjectName(QStringLiteral("conversation-title"));
        m_switcherTitle->setAutoRaise(true);
        m_switcherTitle->setFont(appHeadline(this));
        m_switcherTitle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The chevron follows the title.
        m_switcherTitle->setLayoutDirection(Qt::RightToLeft);
        m_switcherTitle->setIcon(symbolIcon(u"chevron.down", stoneColor(StoneColor::textTertiary, *this)));
        m_switcherTitle->setMinimumHeight(conversationBarTitleHeight);
        m_switcherTitle->setAccessibleDescription(QStringLiteral("Switch wyrle"));
        conversationBarInk(*m_switcherTitle);
        connect(m_switcherTitle, &QToolButton::clicked, this, [this] { m_actions.onOpenSwitcher(); });
        row->addWidget(m_switcherTitle);
    } else {
        m_plainTitle = new QLabel(this);
        m_plainTitle->setObjectName(QStringLiteral("conversation-title"));
        m_plainTitle->setFont(appHeadline(this));
        m_plainTitle->setMinimumHeight(conversationBarTitleHeight);
        conversationBarInk(*m_plainTitle);
        row->addWidget(m_plainTitle);
    }
    row->addStretch();
    if (m_actions.onCopyMarkdown || m_actions.onShareAsProposal) {
        auto *button = new StoneToolbarButton(QStringLiteral("ellipsis.circle"), QStringLiteral("Thread Actions"),
            stoneColor(StoneColor::text), this);
        button->setObjectName(QStringLiteral("conversation-thread-actions"));
        button->setToolTip(QStringLiteral("Thread Actions"));
        button->setText(QStringLiteral("Thread Actions"));
        opensMenuOnPress(*button);
        // The button is the menu's parent because setMenu() takes no ownership; this way the menu
        // is deleted with the button.
        m_menu = new QMenu(button);
        connect(m_menu, &QMenu::aboutToShow, this, &ConversationBar::fillMenu);
        // Filled once up front as well, so actionsMenu() already holds its items before the menu
        // has ever been opened.
        fillMenu();
        button->setMenu(m_menu);
        row->addWidget(button);
    } else {
        auto *trailing = new QWidget(this);
        trailing->setFixedWidth(StoneToolbarButton::side);
        row->addWidget(trailing);
    }
    connect(&m_model, &MobileWyrleChatBarModel::titleChanged, this, &ConversationBar::showTitle);
    // The signal reports later changes only, so the first title is fetched here. This has to come
    // after the title widget is made, as showTitle() writes to it.
    showTitle();
}

void ConversationBar::showTitle()
{
    const QString title = m_model.title();
    // The conversation's page is titled as its bar.
    setWindowTitle(title);
    if (m_switcherTitle) {
        m_switcherTitle->setText(title);
        m_switcherTitle->setAccessibleName(title);
    } else {
        m_plainTitle->setText(title);
        m_plainTitle->setAccessibleName(title);
    }
}

void ConversationBar::fillMenu()
{
    // clear() deletes the actions the menu owns, and their connections go with them. Without it a
    // second opening would list each item twice.
    m_menu->clear();
    if (m_actions.onCopyMarkdown) {
        QAction *copy = m_menu->addAction(symbolIcon(u"doc.on.doc", stoneColor(StoneColor::text, *m_menu)),
            QStringLiteral("Copy Thread as Markdown"));
        // An unset canCopyMarkdown disables the item instead of being called. The answer holds for
        // this opening only and is asked for again at the next.
        copy->setEnabled(m_actions.canCopyMarkdown && m_actions.canCopyMarkdown());
        connect(copy, &QAction::triggered, this, [this] { m_actions.onCopyMarkdown(); });
    }
    if (m_actions.onShareAsProposal) {
        QAction *share = m_menu->addAction(symbolIcon(u"person.2", stoneColor(StoneColor::text, *m_menu)),
            QStringLiteral("Share as Proposal…"));
        connect(share, &QAction::triggered, this, [this] { m_actions.onShareAsProposal(); });
    }
}

} // namespace quorell
