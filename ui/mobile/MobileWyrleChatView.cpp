/*
 * Puts an optional conversation bar over one replaceable conversation, and reports its own show
 * and hide events as signals. With a bar model, the bar's window title is copied to the screen and
 * followed; without one, m_bar stays null and the conversation has the column to itself.
 */
#include "ui/mobile/MobileWyrleChatView.h"

#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

MobileWyrleChatView::MobileWyrleChatView(MobileWyrleChatBarModel *barModel, ConversationBar::Actions actions,
    QWidget *parent)
    : QWidget(parent)
    , m_barModel(barModel)
{
    setObjectName(QStringLiteral("MobileWyrleChatView"));
    setStoneRole(*this, QPalette::Window, StoneColor::background);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_barModel) {
        m_barModel->setParent(this);
        m_bar = new ConversationBar(*m_barModel, std::move(actions), this);
        setWindowTitle(m_bar->windowTitle());
        connect(m_bar, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        column->addWidget(m_bar);
    }
}

void MobileWyrleChatView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events aren't filtered out, so restoring a minimised window can emit this too.
    Q_EMIT appeared();
}

void MobileWyrleChatView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT disappeared();
}

void MobileWyrleChatView::setConversation(QWidget *conversation)
{
    // The previous conversation is deleted later by the event loop, so the caller must not pass
    // the same widget again. Null just removes it.
    if (m_conversation)
        m_conversation->deleteLater();
    m_conversation = conversation;
    if (conversation)
        static_cast<QVBoxLayout *>(layout())->addWidget(conversation, 1);
}

} // namespace quorell
