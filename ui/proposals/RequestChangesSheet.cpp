/*
 * Builds a dialog round one comment field whose confirm button is enabled only while the typed
 * text yields a comment. Enabling and sending both ask proposalcard::changeRequestComment, so they
 * agree on what counts as one. Confirming hands its result to the callback, then accepts the
 * dialog.
 */
#include "ui/proposals/RequestChangesSheet.h"

#include "ui/design/Typography.h"
#include "ui/proposals/ProposalField.h"
#include "ui/proposals/ProposalFormSheet.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/proposals/CardSheetForms.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

RequestChangesSheet::RequestChangesSheet(OnSend onSend, QWidget *parent)
    : QDialog(parent)
    , m_onSend(std::move(onSend))
    , m_form(new ProposalFormSheet(QStringLiteral("Request Changes"), QStringLiteral("Send"), this))
    , m_comment(new ProposalField(QStringLiteral("What should change?"), QString(), 3, 10, m_form))
{
    setObjectName(QStringLiteral("RequestChangesSheet"));
    setWindowTitle(QStringLiteral("Request Changes"));
    m_form->fill(*this);

    m_form->content().addWidget(screenLabel(QStringLiteral("Say what should change. The author sees this with the "
                                                           "proposal, and revises it into a new version."),
        appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, m_form));
    m_form->content().addWidget(m_comment);
    // Set by hand, since the connection below reacts only to later edits.
    m_form->setCanConfirm(false);
    connect(m_comment, &ProposalField::textEdited, m_form,
        [this](const QString &text) { m_form->setCanConfirm(proposalcard::changeRequestComment(text).has_value()); });
    connect(m_form, &ProposalFormSheet::confirmed, this, &RequestChangesSheet::send);
}

void RequestChangesSheet::send()
{
    // Asked again at the moment of sending: without a usable comment nothing is sent and the sheet
    // stays open.
    const std::optional<QString> comment = proposalcard::changeRequestComment(m_comment->text());
    if (!comment)
        return;
    // Runs before accept(), so a listener to finished hears of the closing after the send.
    m_onSend(*comment);
    accept();
}

void RequestChangesSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_comment->editor()->setFocus();
}

} // namespace quorell
