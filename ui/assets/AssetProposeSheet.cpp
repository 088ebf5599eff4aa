/*
 * Lets a person propose an asset in a thread or as a new version of an earlier proposal. The first
 * show starts the model's load, and the model's changes rebuild the form through refresh(). A
 * click on a choice starts a send in the model. While that runs, the form and Cancel are disabled
 * and the sheet refuses to close; the model's sent signal then accepts it.
 */
#include "ui/assets/AssetProposeSheet.h"

#include "ui/assets/AssetProposeChoiceRow.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/AssetProposeSheetModel.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr int proposeSheetMinimumWidth = 420;
constexpr int proposeSheetWidth = 480;
constexpr int proposeSheetMinimumHeight = 360;
constexpr int proposeSheetHeight = 480;

} // namespace

AssetProposeSheet::AssetProposeSheet(AssetProposeSheetModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_cancel(new SecondaryButton(QStringLiteral("Cancel"), 6, this))
    , m_form(nullptr)
{
    // The sheet takes ownership of the model. It deletes itself on close, and the model goes with
    // it, so a caller must not keep using the pointer after that.
    m_model->setParent(this);
    setObjectName(QStringLiteral("AssetProposeSheet"));
    const QString title = QStringLiteral("Propose \u201c") + m_model->asset().title + QStringLiteral("\u201d");
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    fitSheetToWindow(*this, parent, {proposeSheetWidth, proposeSheetHeight},
        {proposeSheetMinimumWidth, proposeSheetMinimumHeight});
    paintSheetBackground(*this);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    auto *toolbar = new ToolbarChrome(this);
    m_cancel->setObjectName(QStringLiteral("asset-propose-cancel"));
    toolbar->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    QLabel *heading = screenHeading(title, appSubheadlineMedium(this), StoneColor::text, Qt::AlignCenter, toolbar);
    // One line across the bar: a wrapped title would crowd it.
    heading->setWordWrap(false);
    toolbar->addItem(heading, ToolbarPlacement::principal);
    sheet->addWidget(toolbar);
    m_form = new SettingsForm(this);
    sheet->addWidget(m_form, 1);

    connect(m_cancel, &QPushButton::clicked, this, &AssetProposeSheet::reject);
    connect(m_model, &AssetProposeSheetModel::changed, this, &AssetProposeSheet::refresh);
    // Accepts through the base class and so does not pass the check in reject(), which would hold
    // the sheet open if the model still counted as sending.
    connect(m_model, &AssetProposeSheetModel::sent, this, [this] { QDialog::accept(); });
    refresh();
}

void AssetProposeSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A sheet can be shown more than once, for example when its window is restored. The flag keeps
    // that from loading again; a failed load is repeated through the retry button.
    if (m_shown)
        return;
    m_shown = true;
    m_model->load();
}

void AssetProposeSheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Minimising the window is a spontaneous hide and lets the load go on; leaving the screen
    // cancels it.
    if (!event->spontaneous())
        m_model->cancelLoad();
}

void AssetProposeSheet::reject()
{
    // Escape, Cancel and the window's close wait while a send runs.
    if (m_model->isSending())
        return;
    QDialog::reject();
}

void AssetProposeSheet::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open, so the result of the running send still has a
    // sheet to show in.
    if (m_model->isSending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Rebuilds the form from the model's state, so nothing has to be matched to the old rows. Runs
// once from the constructor, before the load starts, and then after each model change.
void AssetProposeSheet::refresh()
{
    const bool sending = m_model->isSending();
    m_form->setEnabled(!sending);
    m_cancel->setEnabled(!sending);
    // The old sections are deleted later, not here: this can run inside the click of a row or of
    // the retry button, and that button must survive its own signal. Hiding them at once keeps
    // them from showing beside the new ones.
    for (SettingsFormSection *old : m_form->sections()) {
        old->hide();
        old->deleteLater();
    }
    // The order decides what wins: loading hides a past failure and old choices, and the empty
    // text appears when loading is over, has not failed and left both lists empty.
    if (m_model->isLoading()) {
        auto *spinner = new SmallSpinner;
        spinner->setObjectName(QStringLiteral("asset-propose-loading"));
        inkForeground(*spinner, StoneColor::textSecondary);
        m_form->addSection()->addRow(spinner);
    } else if (m_model->loadFailed()) {
        auto *retry = new SecondaryButton(QStringLiteral("Try Again"), 6);
        retry->setObjectName(QStringLiteral("asset-propose-retry"));
        retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(retry, &QPushButton::clicked, m_model, &AssetProposeSheetModel::retry);
        m_form->addSection()->addRow(retry);
    } else if (!m_model->threads().isEmpty() || !m_model->versionsOf().isEmpty()) {
        addChoiceSections();
    } else {
        QLabel *none =
            screenLabel(AssetProposeSheetModel::noThreadText, appBody(this), StoneColor::textTertiary, Qt::AlignLeft);
        none->setObjectName(QStringLiteral("asset-propose-empty"));
        m_form->addSection()->addRow(none);
    }
    // Stands apart from the chain above, so an error can follow a retry button as well as a list
    // of choices. After a send that failed with a message, the person sees the choices again with
    // the reason under them.
    if (const std::optional<QString> &error = m_model->errorMessage()) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("asset-propose-error"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto *glyph = new QLabel(line);
        const int side = 14;
        glyph->setPixmap(
            symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::error, *this)).pixmap(side, side));
        row->addWidget(glyph, 0, Qt::AlignTop);
        QLabel *text = screenLabel(*error, appBody(this), StoneColor::error, Qt::AlignLeft, line);
        // The glyph carries no words, so the line as a whole is named by the message.
        line->setAccessibleName(*error);
        row->addWidget(text, 1);
        m_form->addSection()->addRow(line);
    }
}

// Adds a section for each list that has entries, threads first. With two threads and no earlier
// proposal, the form gets one section of two rows; refresh() calls this when at least one list is
// filled.
void AssetProposeSheet::addChoiceSections()
{
    if (!m_model->threads().isEmpty()) {
        SettingsFormSection *section = m_form->addSection(QStringLiteral("Propose in"),
            QStringLiteral("Everyone on the thread now approves it, you included."));
        for (const AssetProposeSheetModel::ThreadChoice &choice : m_model->threads()) {
            // The fallback stands in for an absent title; one that is present but empty is shown
            // as it is.
            auto *row = new AssetProposeChoiceRow(choice.thread.title.value_or(QStringLiteral("Untitled thread")),
                AssetProposeSheetModel::peopleLine(choice.people));
            row->setObjectName(QStringLiteral("asset-propose-thread"));
            row->setProperty("threadId", choice.thread.id);
            // The id is copied into the handler, since the loop's reference ends here and the
            // model's list may change before the click. With the model as context, the connection
            // ends when the model does.
            connect(row, &QAbstractButton::clicked, m_model,
                [model = m_model, id = choice.thread.id] { model->proposeIn(id); });
            section->addRow(row);
        }
    }
    if (!m_model->versionsOf().isEmpty()) {
        SettingsFormSection *section = m_form->addSection(QStringLiteral("New version of"));
        for (const AssetProposal &proposal : m_model->versionsOf()) {
            auto *row = new AssetProposeChoiceRow(proposal.assetTitle.value_or(QStringLiteral("Proposal")),
                AssetProposeSheetModel::versionLine(proposal));
            row->setObjectName(QStringLiteral("asset-propose-version"));
            row->setProperty("proposalId", proposal.id);
            // Copies the id for the same reason, but adds a version to this proposal instead of
            // starting one in a thread.
            connect(row, &QAbstractButton::clicked, m_model,
                [model = m_model, id = proposal.id] { model->addVersionTo(id); });
            section->addRow(row);
        }
    }
}

} // namespace quorell
