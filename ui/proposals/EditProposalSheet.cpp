/*
 * Edits a working copy of a shared proposal in a dialog and hands the result to a callback.
 * m_fields is seeded from the card and each field writes its text back as it is typed. The title's
 * submission and the form's confirmation both lead to save, which passes on the action built from
 * m_fields and accepts the dialog; closing it in another way leaves the callback uncalled.
 */
#include "ui/proposals/EditProposalSheet.h"

#include "ui/design/Typography.h"
#include "ui/proposals/ProposalField.h"
#include "ui/proposals/ProposalFormSheet.h"
#include "ui/proposals/ProposalResponsibilityEditor.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// A field of the sheet showing text, which edit receives as typed.
ProposalField *editProposalField(const QString &label, int minimumLines, int maximumLines, const QString &text,
    QWidget &form, std::function<void(const QString &)> edit)
{
    auto *field = new ProposalField(label, QString(), minimumLines, maximumLines, &form);
    field->setText(text);
    // Connected after setText, so filling in the seeded text can't count as an edit. With the form
    // as context, the connection ends when the form is destroyed.
    QObject::connect(field, &ProposalField::textEdited, &form, std::move(edit));
    return field;
}

} // namespace

// Members are initialised in the order they are declared, and the initialiser of m_title uses
// m_fields and m_form, so both must stay declared before it.
EditProposalSheet::EditProposalSheet(const SharedProposal &card, OnSave onSave, QWidget *parent)
    : QDialog(parent)
    , m_onSave(std::move(onSave))
    , m_fields(proposalcard::EditProposalForm::seeded(card))
    , m_people(proposalcard::editProposalPeople(card))
    , m_form(new ProposalFormSheet(QStringLiteral("Edit Proposal"), QStringLiteral("Save"), this))
    , m_title(editProposalField(QStringLiteral("Title"), 1, 1, m_fields.title, *m_form,
          [this](const QString &text) {
              m_fields.title = text;
              // Title edits update the Save button at once; the other fields only store their
              // values.
              m_form->setCanConfirm(m_fields.canSave());
          }))
    , m_responsibilities(new ProposalResponsibilityEditor(m_form))
{
    setObjectName(QStringLiteral("EditProposalSheet"));
    setWindowTitle(QStringLiteral("Edit Proposal"));
    m_form->fill(*this);

    QVBoxLayout &content = m_form->content();
    content.addWidget(screenLabel(proposalcard::editProposalNote(card), appFootnote(this), StoneColor::textTertiary,
        Qt::AlignLeft, m_form));
    content.addWidget(m_title);
    content.addWidget(editProposalField(QStringLiteral("Summary"), 1, 3, m_fields.summary, *m_form,
        [this](const QString &text) { m_fields.summary = text; }));
    content.addWidget(editProposalField(QStringLiteral("Details"), 3, 10, m_fields.details, *m_form,
        [this](const QString &text) { m_fields.details = text; }));
    m_responsibilities->setState(m_fields.rows, m_people);
    content.addWidget(m_responsibilities);
    connect(m_responsibilities, &ProposalResponsibilityEditor::rowsEdited, this,
        [this](const QList<ProposalResponsibilityDraft> &rows) {
            // The editor's rows are stored first and then shown again from m_fields, which keeps
            // it the one source for both display and saving.
            m_fields.rows = rows;
            m_responsibilities->setState(m_fields.rows, m_people);
        });

    // Sets the button for the seeded values, before anything is typed.
    m_form->setCanConfirm(m_fields.canSave());
    connect(m_title, &ProposalField::submitted, this, &EditProposalSheet::save);
    connect(m_form, &ProposalFormSheet::confirmed, this, &EditProposalSheet::save);
}

void EditProposalSheet::save()
{
    // Submitting from the title field doesn't go through the Save button, so the condition is
    // checked again here.
    if (!m_fields.canSave())
        return;
    // Called before accept, so the callback has already run when the dialog reports that it was
    // accepted.
    m_onSave(SharedProposalAction(m_fields.action()));
    accept();
}

void EditProposalSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the sheet is shown, typing starts in the title.
    m_title->editor()->setFocus();
}

} // namespace quorell
