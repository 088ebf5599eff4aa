/*
 * Lists the saved documents as rows with a Remove button and carries a removal through its
 * question and its possible failure. A click only asks the model; the model then reports which
 * field changed, and that opens or closes the question, updates the buttons or shows the failure.
 * The message boxes report back to the model as they close, so the model holds the state and the
 * boxes mirror it. The list itself comes from the owner through setDocuments, and a confirmed
 * removal takes no row away here.
 */
#include "ui/wyrlesettings/SavedDocumentsSection.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/wyrlesettings/SavedDocumentTexts.h"
#include "viewmodels/wyrlesettings/SavedDocumentsSectionModel.h"

#include <QtCore/QLocale>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SavedDocumentsSection::SavedDocumentsSection(QString wyrleId, QList<SavedDocument> documents, Removed removed,
    SavedDocumentsServices services, QWidget *parent)
    : QWidget(parent)
    , m_documents(std::move(documents))
    , m_model(new SavedDocumentsSectionModel(std::move(wyrleId), std::move(removed), std::move(services), this))
    , m_section(new SettingsFormSection(QStringLiteral("Saved to Memory"), {}, this))
{
    setObjectName(QStringLiteral("SavedDocumentsSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_section);
    m_section->footerLabel()->setFont(appFootnote(this));
    // Each field touches just its own part of the view, so a removal that starts or ends doesn't
    // rebuild the rows.
    connect(m_model, &SavedDocumentsSectionModel::changed, this, [this](SavedDocumentsSectionModel::Field field) {
        switch (field) {
        case SavedDocumentsSectionModel::Field::removing:
            presentRemoval();
            break;
        case SavedDocumentsSectionModel::Field::removingIds:
            syncRemoveButtons();
            break;
        case SavedDocumentsSectionModel::Field::removeFailed:
            presentFailure();
            break;
        }
    });
    rebuildRows();
}

SavedDocumentsSection::~SavedDocumentsSection() = default;

void SavedDocumentsSection::setDocuments(QList<SavedDocument> documents)
{
    // An equal list keeps the present rows, and with them the keyboard focus and any press under
    // way.
    if (documents == m_documents)
        return;
    m_documents = std::move(documents);
    rebuildRows();
}

// Replaces every row rather than comparing old with new. The old ones are hidden at once because
// deleteLater leaves them alive until the event loop runs. Both containers are emptied before the
// new rows are made, since documentRow fills m_removeButtons again and syncRemoveButtons mustn't
// reach a button about to be deleted.
void SavedDocumentsSection::rebuildRows()
{
    // Later: the Remove of an old row may be what led here.
    for (QWidget *row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_removeButtons.clear();
    for (const SavedDocument &document : std::as_const(m_documents)) {
        QWidget *row = documentRow(document);
        m_section->addRow(row);
        m_rows.append(row);
    }
    m_section->setFooter(saveddocuments::sectionFooter(m_documents));
    // New buttons start enabled, so a document whose removal is still running needs its button
    // disabled again.
    syncRemoveButtons();
}

QWidget *SavedDocumentsSection::documentRow(const SavedDocument &document)
{
    auto *row = new QWidget(m_section);
    row->setObjectName(QStringLiteral("saved-document-row"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *title = timelineRowLabel(appBody(this), StoneColor::text, row);
    title->setObjectName(QStringLiteral("saved-document-title"));
    title->setText(document.title);
    texts->addWidget(title);
    // Any state other than current puts the subtitle in the error colour.
    const StoneColor ink = document.state == SavedDocumentState::current ? StoneColor::textTertiary : StoneColor::error;
    QLabel *subtitle = timelineRowLabel(appFootnote(this), ink, row);
    subtitle->setObjectName(QStringLiteral("saved-document-subtitle"));
    subtitle->setText(saveddocuments::subtitle(document, QLocale()));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    auto *remove = new QPushButton(QStringLiteral("Remove"), row);
    remove->setObjectName(QStringLiteral("saved-document-remove"));
    remove->setFlat(true);
    remove->setAutoDefault(false);
    // The visible text is the same in every row, so the title is added to tell the buttons apart
    // in a screen reader.
    remove->setAccessibleName(QStringLiteral("Remove ") + document.title + QStringLiteral(" from memory"));
    followColorScheme(*remove, [remove](ColorScheme scheme) {
        QPalette palette = remove->palette();
        palette.setColor(QPalette::ButtonText, stoneColor(StoneColor::error, scheme));
        remove->setPalette(palette);
    });
    // The lambda holds its own copy of the document, so it doesn't depend on m_documents, which
    // may be replaced while the row still exists.
    connect(remove, &QPushButton::clicked, this, [this, document] { m_model->askToRemove(document); });
    line->addWidget(remove, 0, Qt::AlignVCenter);
    // Ids must be unique in the list: a second insert under the same id would replace the first
    // button, and syncRemoveButtons would no longer reach it.
    m_removeButtons.insert(document.id, remove);
    return row;
}

void SavedDocumentsSection::syncRemoveButtons()
{
    for (auto it = m_removeButtons.cbegin(); it != m_removeButtons.cend(); ++it)
        it.value()->setEnabled(!m_model->isRemoving(it.key()));
}

// Follows the model's removing value both ways: a document opens the question, none closes it. If
// a question is already open it stays as it is, with the text it was opened with.
void SavedDocumentsSection::presentRemoval()
{
    const std::optional<SavedDocument> &removing = m_model->removing();
    if (!removing) {
        if (m_confirmation)
            m_confirmation->reject();
        return;
    }
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("saved-document-removal"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // Plain text keeps a title such as "<b>Plan</b>" from being read as markup.
    box->setTextFormat(Qt::PlainText);
    const QString title = saveddocuments::removalTitle(removing);
    box->setWindowTitle(title);
    box->setText(title);
    setPlainInformativeText(*box, saveddocuments::removalMessage(*removing));
    QPushButton *confirm = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("saved-document-remove-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Enter falls on Cancel, so removing takes a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // The click comes before the close: Remove takes the document, then the dismissal finds none.
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *button) {
        if (button == confirm)
            m_model->confirmRemoval();
    });
    // finished comes however the box closes, so Escape and Cancel reach the model as well as
    // Remove.
    connect(box, &QDialog::finished, this, [this] { m_model->dismissRemoval(); });
    m_confirmation = box;
    // open returns at once, so the answer arrives through the two connections above.
    box->open();
}

void SavedDocumentsSection::presentFailure()
{
    // The change signal can also mean that the flag was cleared, and then there is nothing to
    // show. A box already open covers a further failure.
    if (!m_model->removeFailed() || m_failure)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("saved-document-remove-failed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("That couldn't be removed"));
    box->setText(QStringLiteral("That couldn't be removed"));
    box->setInformativeText(QStringLiteral("Try again later."));
    box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    // Tells the model that the failure was seen, whether the box was closed by OK or by Escape.
    connect(box, &QDialog::finished, this, [this] { m_model->closeFailure(); });
    m_failure = box;
    box->open();
}

} // namespace quorell
