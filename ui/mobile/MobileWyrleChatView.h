#pragma once

#include "ui/mobile/ConversationBar.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace quorell {

class MobileWyrleChatBarModel;

// A conversation's screen in the narrow layout: the conversation bar, when
// the screen has one, over the conversation (a thread's timeline, or a new
// thread's composer), on the page background.
class MobileWyrleChatView final : public QWidget
{
    Q_OBJECT

public:
    // The bar's model is parented to the screen; none leaves the screen
    // without a bar.
    MobileWyrleChatView(MobileWyrleChatBarModel *barModel, ConversationBar::Actions actions, QWidget *parent = nullptr);

    // Takes the conversation into the screen, below the bar.
    void setConversation(QWidget *conversation);
    ConversationBar *bar() const { return m_bar; }
    MobileWyrleChatBarModel *barModel() const { return m_barModel; }

Q_SIGNALS:
    // The screen came on screen, and left it: its model's loads follow.
    void appeared();
    void disappeared();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    MobileWyrleChatBarModel *m_barModel;
    ConversationBar *m_bar = nullptr;
    QWidget *m_conversation = nullptr;
};

} // namespace quorell
