/*
 * Lays out every section and button at construction and then only shows, hides and relabels them.
 * The model holds all state: Send calls it directly, it signals a change, and refresh derives the
 * whole sheet from the phase again. Phases sent and unknown end the sheet's work and replace the
 * form with an outcome and Done; failed keeps the form and adds the error. Showing and hiding are
 * reported to the model, and every way of dismissing the sheet before the end asks it for leave
 * first.
 */
#include "ui/assets/send/AssetAppSendSheet.h"

#include "ui/assets/AssetSheetFrame.h"
#include "ui/assets/handoff/AssetHandoffLabelRow.h"
#include "ui/assets/send/AssetAppSendContentPreview.h"
#include "ui/assets/send/AssetAppSendDestinationRows.h"
#include "ui/assets/send/AssetAppSendSourceRow.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"
#include "viewmodels/assets/send/AssetAppSendTexts.h"

#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

using AppSendSheetKind = AssetAppSendCoordinator::Phase::Kind;

// A failed send is not an end, so the form and Send come back for another try. An unknown outcome
// is one: Send goes away, and the copy cannot be sent a second time from this sheet.
bool appSendSheetHasEnded(AppSendSheetKind kind)
{
    return kind == AppSendSheetKind::sent || kind == AppSendSheetKind::unknown;
}

} // namespace

// The model must not be null, as it is used at once.
AssetAppSendSheet::AssetAppSendSheet(AssetAppSendSheetModel *model, const AssetCardViews &views, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    // As a child the model is deleted with the sheet, so it lasts as long as the sheet is in use,
    // and the rows below can keep plain references to it.
    m_model->setParent(this);
    const AssetSendDestination destination = m_model->destination();
    const QString title = assetappsend::sheetTitle(destination);
    setObjectName(QStringLiteral("AssetAppSendSheet"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    fitSheetToWindow(*this, parent, {idealWidth, idealHeight}, {minimumWidth, minimumHeight});
    paintSheetBackground(*this);

    auto *chrome = new ToolbarChrome(this);
    QLabel *heading = screenHeading(title, appHeadline(this), StoneColor::text, Qt::AlignCenter, chrome);
    heading->setWordWrap(false);
    chrome->addItem(heading, ToolbarPlacement::principal);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("asset-app-send-cancel"));
    // Push buttons in a dialog are auto-default, so with the focus on Cancel the Return key would
    // press it instead of Send.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &AssetAppSendSheet::reject);
    chrome->addItem(m_cancel, ToolbarPlacement::cancellationAction);
    // Send, the spinner and Done share one toolbar item, and refresh swaps them in the same place.
    auto *confirm = new QWidget;
    auto *confirmLine = new QHBoxLayout(confirm);
    confirmLine->setContentsMargins(0, 0, 0, 0);
    m_send = new QPushButton(confirm);
    m_send->setObjectName(QStringLiteral("asset-app-send-send"));
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, m_model, &AssetAppSendSheetModel::send);
    confirmLine->addWidget(m_send);
    m_sending = new SmallSpinner(confirm);
    m_sending->setAccessibleName(QStringLiteral("Sending"));
    confirmLine->addWidget(m_sending);
    m_done = new QPushButton(QStringLiteral("Done"), confirm);
    m_done->setObjectName(QStringLiteral("asset-app-send-done"));
    // Send and Done are both marked default. QDialog's Return key passes over hidden default
    // buttons, and refresh never shows these two together.
    m_done->setDefault(true);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    confirmLine->addWidget(m_done);
    chrome->addItem(confirm, ToolbarPlacement::confirmationAction);

    m_form = new SettingsForm(this);
    SettingsForm *form = m_form;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(form, 1);

    const AssetAppSendSheetRequest &request = m_model->request();
    SettingsFormSection *source = form->addSection();
    source->addRow(new AssetAppSendSourceRow(request.asset, views, source));
    SettingsFormSection *where =
        form->addSection(QStringLiteral("Where it goes"), assetappsend::disclosureText(destination));
    where->footerLabel()->setObjectName(QStringLiteral("asset-app-send-disclosure"));
    addAssetAppSendDestinationRows(*where, *m_model);
    // No footer yet: its wording depends on whether only the title is posted, which refresh reads
    // from the coordinator.
    m_whatsSent = form->addSection(QStringLiteral("What's sent"));
    m_whatsSent->addRow(new AssetAppSendContentPreview(*m_model, m_whatsSent));
    SettingsFormSection *custody = form->addSection();
    auto *custodyRow = new AssetHandoffLabelRow(QStringLiteral("lock"), assetappsend::custodyText(destination),
        appFootnote(this), StoneColor::textTertiary, custody);
    custodyRow->setObjectName(QStringLiteral("asset-app-send-custody"));
    custody->addRow(custodyRow);
    // Kept out of m_formSections because it follows the failed phase, not merely whether the send
    // has ended.
    m_errorSection = form->addSection();
    m_error = addAssetSheetErrorRow(*m_errorSection, QStringLiteral("asset-app-send-error"));
    // These four disappear together when the send ends.
    m_formSections = {source, where, m_whatsSent, custody};

    m_sentSection = form->addSection();
    auto *sent = new AssetHandoffLabelRow(QStringLiteral("checkmark.circle"), assetappsend::sentLabel(destination),
        appBody(this), StoneColor::text, m_sentSection);
    sent->setObjectName(QStringLiteral("asset-app-send-sent"));
    m_sentSection->addRow(sent);
    m_open = new SecondaryButton(assetappsend::openButtonTitle(destination), 6, m_sentSection);
    m_open->setObjectName(QStringLiteral("asset-app-send-open"));
    m_open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_open, &QPushButton::clicked, this, [this] {
        // Read at the click: only an http or https page of the app is ever opened.
        if (const std::optional<QUrl> url = m_model->openableSentURL())
            QDesktopServices::openUrl(*url);
    });
    m_sentSection->addRow(m_open);

    m_unknownSection = form->addSection(QString(), assetappsend::unknownFooter(destination));
    auto *unknown = new AssetHandoffLabelRow(QStringLiteral("questionmark.circle"),
        assetappsend::unknownLabel(destination), appBody(this), StoneColor::text, m_unknownSection);
    unknown->setObjectName(QStringLiteral("asset-app-send-unknown"));
    m_unknownSection->addRow(unknown);

    // Connected before the first refresh; the model is not told to load until the sheet is shown.
    connect(m_model, &AssetAppSendSheetModel::changed, this, &AssetAppSendSheet::refresh);
    refresh();
}

// Can run any number of times, since each value is set from the model and not from what the sheet
// showed before. While a send runs, for instance, the form stays, Send gives way to the spinner,
// and Cancel remains visible with the model deciding whether it is enabled.
void AssetAppSendSheet::refresh()
{
    const AssetAppSendCoordinator &coordinator = m_model->coordinator();
    const AssetAppSendCoordinator::Phase &phase = coordinator.phase();
    const AssetSendDestination destination = m_model->destination();
    const bool ended = appSendSheetHasEnded(phase.kind);
    for (SettingsFormSection *section : std::as_const(m_formSections))
        section->setVisible(!ended);
    m_whatsSent->setFooter(assetappsend::contentDescription(destination, coordinator.postsTitleOnly()));
    const bool failed = phase.kind == AppSendSheetKind::failed;
    m_errorSection->setVisible(failed);
    m_error->setText(failed ? phase.reason : QString());
    // Scrolls only on the step into failed, so further change signals during the same failure do
    // not pull the form away from where the person has scrolled. The form is the timer's context
    // object, so the pending call is dropped if the form is destroyed first.
    if (failed && !m_showsError) {
        // The error stands last in a form that may run past the sheet: bring it in sight once laid out.
        QTimer::singleShot(0, m_form, [form = m_form, error = m_error] { form->ensureWidgetVisible(error); });
    }
    // Updated after the test above. A retry that leaves failed clears the flag, so a second
    // failure is scrolled to again.
    m_showsError = failed;

    m_sentSection->setVisible(phase.kind == AppSendSheetKind::sent);
    // Uses the same question as the click handler, so the button shows only when there is a page
    // to open.
    m_open->setVisible(m_model->openableSentURL().has_value());
    m_sentSection->setFooter(assetappsend::sentNote(phase.externalURL.has_value()));
    m_unknownSection->setVisible(phase.kind == AppSendSheetKind::unknown);

    const bool sending = m_model->isSending();
    m_cancel->setVisible(!ended);
    m_cancel->setEnabled(m_model->isCancelEnabled());
    const QString sendTitle = assetappsend::sendButtonTitle(destination, phase.kind);
    m_send->setText(sendTitle);
    m_send->setAccessibleName(sendTitle);
    m_send->setVisible(!ended && !sending);
    m_send->setEnabled(m_model->isSendEnabled());
    m_sending->setVisible(sending);
    m_done->setVisible(ended);
}

// QDialog sends Escape here too, so this one test covers the key as well as the Cancel button.
// Done uses accept and does not pass through it.
void AssetAppSendSheet::reject()
{
    // Cancel and Escape wait while a send runs.
    if (m_model->canDismissInteractively())
        QDialog::reject();
}

void AssetAppSendSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window. They
    // are not a new showing and must not start the load again.
    if (!event->spontaneous())
        m_model->shown();
}

void AssetAppSendSheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // The same test as in showEvent keeps the two reports paired: minimising the window does not
    // tell the model that the sheet is gone.
    if (!event->spontaneous())
        m_model->hidden();
}

void AssetAppSendSheet::closeEvent(QCloseEvent *event)
{
    // Asked here as well, so a refused close is ignored outright and the window stays. When
    // allowed, QDialog's handler calls reject, which puts the same question again.
    if (m_model->canDismissInteractively())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace quorell
