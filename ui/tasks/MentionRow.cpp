/*
 * Puts a MentionRowBody in a panel and leads both its buttons and the row's accessible actions to
 * the one answer method. A subclass calls present at each redraw; the link handler reads the
 * address stored there, so a click opens the latest one.
 */
#include "ui/tasks/MentionRow.h"

#include "platform/webauth/SystemBrowserAuthenticationSession.h"
#include "ui/design/Panel.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include <utility>

namespace quorell {

MentionRow::MentionRow(OnAnswer onAnswer, QWidget *parent)
    : AccessibleActionRow(parent)
    , m_onAnswer(std::move(onAnswer))
    , m_body(new MentionRowBody({.onAnswer = [this](bool mine) { answer(mine); },
                                    .onLink =
                                        [this] {
                                            if (m_address)
                                                openInSystemBrowser(*m_address);
                                        }},
          this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(new Panel(m_body, 12, 12, this));
    setAccessibleActions(
        {{QStringLiteral("Mine"), [this] { answer(true); }}, {QStringLiteral("Not Mine"), [this] { answer(false); }}});
}

void MentionRow::present(const MentionRowLook &look, bool isAnswering)
{
    m_isAnswering = isAnswering;
    m_address = look.address;
    setObjectName(look.objectName);
    // A look without button names leaves the buttons with the names they had.
    if (look.mineName)
        m_body->mineButton().setObjectName(*look.mineName);
    if (look.notMineName)
        m_body->notMineButton().setObjectName(*look.notMineName);
    m_body->present(look.shown);
    m_body->setEnabled(!isAnswering);
    setAccessibleName(look.accessibleName);
}

// Disabling the body stops its buttons, but the accessible actions come here directly, so the flag
// has to be tested here as well.
void MentionRow::answer(bool mine) const
{
    if (!m_isAnswering)
        m_onAnswer(mine);
}

} // namespace quorell
