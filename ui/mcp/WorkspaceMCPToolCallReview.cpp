/*
 * Shows one tool call and hands the user's answer to WorkspaceMCPToolCallReviewModel. The model's
 * changed signal is weighed against the id and status last shown, and a difference queues a
 * rebuild of the whole form from currentCall(). The two buttons end in answer(true) or
 * answer(false), and the dismiss callback given to the model takes this page off its sheet.
 */
#include "ui/mcp/WorkspaceMCPToolCallReview.h"

#include "ui/design/Typography.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"
#include "viewmodels/mcp/WorkspaceMCPToolCallReviewModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WorkspaceMCPToolCallReview::WorkspaceMCPToolCallReview(const QString &callId,
    std::shared_ptr<WorkspaceMCPManagementViewModel> model, AccessibilityAnnouncer &announcer, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("WorkspaceMCPToolCallReview"));
    setWindowTitle(tr("Tool Call"));
    marksUncataloguedPush(*this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The model keeps this callback, so it holds the page through a QPointer and does nothing once
    // the page is gone. It pops only while this page is the current one; without that test, a page
    // opened above it would be closed instead.
    const auto dismiss = [self = QPointer(this)] {
        SettingsSheet *sheet = self ? SettingsSheet::containing(self) : nullptr;
        if (sheet && sheet->currentPage() == self)
            sheet->pop();
    };
    m_review = new WorkspaceMCPToolCallReviewModel(callId, std::move(model), announcer, dismiss, this);
    connect(m_review, &WorkspaceMCPToolCallReviewModel::changed, this, [this] {
        const std::optional<WorkspaceMCPToolCall> call = m_review->currentCall();
        // A reload that keeps the call waiting as it was changes nothing here.
        if (m_content && (call ? call->id + call->status : QString()) == m_shownCall) {
            m_approve->setEnabled(m_review->canApprove());
            m_deny->setEnabled(!m_review->isAnswering());
            return;
        }
        // An answer starts inside a button's click, and rebuild() discards that button. Queuing
        // lets the click return first, and the call is dropped if the page is destroyed before it
        // runs.
        QMetaObject::invokeMethod(
            this, [this] { rebuild(); }, Qt::QueuedConnection);
    });
    rebuild();
}

void WorkspaceMCPToolCallReview::rebuild()
{
    // The old form leaves the screen at once but is destroyed only later, when nothing inside it
    // can still be running.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    // Both buttons belong to the old form. They stay null on a page whose call is gone, so
    // approveButton() and denyButton() return null there.
    m_approve = nullptr;
    m_deny = nullptr;
    auto *form = new SettingsForm;
    m_content = form;
    m_layout->addWidget(form);
    const std::optional<WorkspaceMCPToolCall> call = m_review->currentCall();
    // Must be put together just as in the changed handler: id "7" with status "waiting" gives
    // "7waiting", and an empty string stands for no call.
    m_shownCall = call ? call->id + call->status : QString();
    if (!call) {
        QLabel *gone = mcpText(tr("This call is no longer waiting."));
        gone->setObjectName(QStringLiteral("workspaceMCPToolCallGone"));
        mcpInk(*gone, StoneColor::textSecondary);
        form->addSection()->addRow(gone);
        return;
    }
    SettingsFormSection *facts = form->addSection();
    QLabel *key = mcpText(toolCallKeyName(*call));
    key->setWordWrap(false);
    facts->addRow(mcpValueRow(tr("Key"), key, QStringLiteral("workspaceMCPToolCallKey")));
    QLabel *wyrle = mcpText(m_review->wyrleName(*call));
    wyrle->setWordWrap(false);
    facts->addRow(mcpValueRow(tr("Wyrle"), wyrle, QStringLiteral("workspaceMCPToolCallWyrle")));
    QLabel *tool = mcpText(call->tool);
    tool->setFont(mcpMonospace(appBody(this)));
    facts->addRow(mcpValueRow(tr("Tool"), tool, QStringLiteral("workspaceMCPToolCallToolName")));

    SettingsFormSection *arguments = form->addSection(tr("Arguments"));
    QLabel *shown = mcpText(toolCallArgumentsText(*call));
    shown->setObjectName(QStringLiteral("workspaceMCPToolCallArguments"));
    if (call->arguments) {
        shown->setFont(mcpMonospace(appFootnote(this)));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else {
        mcpInk(*shown, StoneColor::textSecondary);
    }
    arguments->addRow(shown);

    SettingsFormSection *answer =
        form->addSection({}, tr("After you approve, the call runs when the app that holds the key sends it again."));
    m_approve = new QPushButton(tr("Approve"));
    m_approve->setObjectName(QStringLiteral("workspaceMCPToolCallApprove"));
    m_deny = new QPushButton(tr("Deny"));
    m_deny->setObjectName(QStringLiteral("workspaceMCPToolCallDeny"));
    for (QPushButton *button : {m_approve, m_deny}) {
        // Inside a dialog, an auto-default button could be pressed by a Return typed elsewhere,
        // which here would answer the call.
        button->setAutoDefault(false);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        answer->addRow(button);
    }
    m_approve->setEnabled(m_review->canApprove());
    m_deny->setEnabled(!m_review->isAnswering());
    connect(m_approve, &QPushButton::clicked, m_review, [this] { m_review->answer(true); });
    connect(m_deny, &QPushButton::clicked, m_review, [this] { m_review->answer(false); });
}

} // namespace quorell
