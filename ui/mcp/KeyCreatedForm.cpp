/*
 * Builds the page that shows a freshly minted key and its server address above a bar with Done.
 * The state lives in a KeyCreatedModel: the copy rows call into it, its changed signal runs
 * sync(), and sync() writes the button, the hint and the sheet's dismissal hold from it. Done
 * starts the model's finish, and the dismiss callback given to the model lifts the hold and pops
 * the page.
 */
#include "ui/mcp/KeyCreatedForm.h"

#include "ui/design/SheetButtonBar.h"
#include "ui/design/Typography.h"
#include "ui/mcp/CopyRow.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

KeyCreatedForm::KeyCreatedForm(MintWorkspaceMCPTokenResponse response, std::function<QCoro::Task<void>()> onDone,
    KeyCreatedModel::Dependencies dependencies, Clock &clock, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KeyCreatedForm"));
    setWindowTitle(tr("Key Created"));
    // The model keeps this callback, so it holds the page by QPointer and does nothing once the
    // page is gone or stands in no sheet.
    const auto dismiss = [self = QPointer(this)] {
        SettingsSheet *sheet = self ? SettingsSheet::containing(self) : nullptr;
        if (!sheet)
            return;
        // Lifts the hold that sync() places for this same widget, before the sheet is asked to
        // pop.
        sheet->holdDismissal(self, false);
        // The flow this page stands in goes with it.
        QWidget *top = sheet->currentPage();
        // The sheet's page may be this form or one that contains it. With some other page on top,
        // nothing is popped.
        if (top && (top == self || top->isAncestorOf(self)))
            sheet->pop();
    };
    // Made before the rows, which read the token and the address from it.
    m_created = new KeyCreatedModel(std::move(response), std::move(onDone), dismiss, dependencies, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *form = new SettingsForm;
    column->addWidget(form, 1);
    SettingsFormSection *section = form->addSection();
    m_keyRow = new CopyRow(
        tr("Key"), m_created->token(), [this] { m_created->copyKey(); }, clock);
    m_keyRow->setObjectName(QStringLiteral("keyCreatedKey"));
    section->addRow(m_keyRow);
    m_addressRow = new CopyRow(
        tr("Server address"), m_created->serverUrl(), [this] { m_created->copyServerAddress(); }, clock);
    m_addressRow->setObjectName(QStringLiteral("keyCreatedServerAddress"));
    section->addRow(m_addressRow);
    // The model's expiry sentence opens the second paragraph; the text after it starts with a
    // space because it runs on in the same line.
    section->setFooter(tr("Copy the key now. It isn't shown again. The copy leaves the clipboard after a minute while "
                          "Quorell stays open.")
        + QStringLiteral("\n\n") + m_created->expirySentence()
        + tr(" Store it like a password. Quorell keeps a locked copy of your encryption key that can't be opened "
             "without this key. The key works only in this wyrle, but your encryption key opens everything in your "
             "account, including shared wyrles. Revoking the key deletes that copy."));
    section->footerLabel()->setObjectName(QStringLiteral("keyCreatedFooter"));

    QHBoxLayout *bar = addSheetButtonBar(*column, *this);
    bar->addStretch(1);
    // Done stays greyed until the key is copied: said beside it.
    m_copyFirst = new QLabel(tr("Copy the key to finish."));
    m_copyFirst->setObjectName(QStringLiteral("keyCreatedCopyFirst"));
    m_copyFirst->setTextFormat(Qt::PlainText);
    m_copyFirst->setFont(appFootnote(this));
    bar->addWidget(m_copyFirst);
    m_done = new QPushButton(tr("Done"));
    m_done->setObjectName(QStringLiteral("keyCreatedDone"));
    m_done->setAutoDefault(false);
    bar->addWidget(m_done);
    connect(m_done, &QPushButton::clicked, m_created, &KeyCreatedModel::finish);
    connect(m_created, &KeyCreatedModel::changed, this, &KeyCreatedForm::sync);
    // The changed signal tells of later changes only, so the starting state is written once here.
    sync();
}

// The constructor's sync() may run before the form is in a sheet, and then places no hold. Syncing
// again on show places it.
void KeyCreatedForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sync();
}

// Before the copy the hint shows and the sheet is held; after it the hint hides and the hold is
// lifted. Done follows canFinish() instead, so it need not change together with them.
void KeyCreatedForm::sync()
{
    m_done->setEnabled(m_created->canFinish());
    m_copyFirst->setVisible(!m_created->hasCopiedKey());
    m_done->setText(m_created->isFinishing() ? tr("Finishing…") : tr("Done"));
    if (SettingsSheet *sheet = SettingsSheet::containing(this))
        sheet->holdDismissal(this, !m_created->hasCopiedKey());
}

} // namespace quorell
