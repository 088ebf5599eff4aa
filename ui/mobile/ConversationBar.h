#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace quorell {

class MobileWyrleChatBarModel;

// The bar over a conversation in the narrow layout: Back, the title in the
// middle (a button opening the wyrle switcher when the screen offers one)
// and the "Thread Actions" menu. It owns none of the actions: each calls back into
// the screen, and an absent one leaves its item out.
class ConversationBar final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Leaves the conversation, as the stack's Back does.
        std::function<void()> onBack{};
        std::function<void()> onOpenSwitcher{};
        std::function<void()> onCopyMarkdown{};
        // Read each time the menu opens.
        std::function<bool()> canCopyMarkdown = [] { return false; };
        std::function<void()> onShareAsProposal{};
    };

    ConversationBar(MobileWyrleChatBarModel &model, Actions actions, QWidget *parent = nullptr);

    // None when the screen offers neither copying nor sharing.
    QMenu *actionsMenu() const { return m_menu; }

private:
    void showTitle();
    void fillMenu();

    MobileWyrleChatBarModel &m_model;
    Actions m_actions;
    QToolButton *m_switcherTitle = nullptr;
    QLabel *m_plainTitle = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace quorell
