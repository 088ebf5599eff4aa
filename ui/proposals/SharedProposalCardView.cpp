/*
 * Shows one proposal in a scrolling, centred column and keeps it in step with its model, whose
 * changed signal names the field to bring up to date. A new card rebuilds the sections and
 * refreshes the action row. Sheets and confirmations take a round trip: the action row asks the
 * model, the model reports the field, and this view opens the dialog and tells the model when it
 * has closed. Show and hide events, and the application becoming active, are passed on to the
 * model as well.
 */
#include "ui/proposals/SharedProposalCardView.h"

#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/proposals/EditProposalSheet.h"
#include "ui/proposals/RequestChangesSheet.h"
#include "ui/proposals/SharedProposalActionRowView.h"
#include "ui/proposals/SharedProposalCardSections.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The width includes the insets on both sides, so the text gets at most 720 - 2 * 24 = 672 pixels.
constexpr int kProposalCardColumnWidth = 720;
constexpr int kProposalCardInset = 24;
constexpr int kProposalCardProgressTop = 32;

} // namespace

// The model is a child of the view and is created first, because the action row built below takes
// a reference to it.
SharedProposalCardView::SharedProposalCardView(Services services, QString proposalId, QWidget *parent)
    : QWidget(parent)
    , m_model(new SharedProposalCardModel(std::move(services), std::move(proposalId), this))
{
    setObjectName(QStringLiteral("SharedProposalCardView"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    root->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_progress = new QWidget(content);
    auto *progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, kProposalCardProgressTop, 0, 0);
    auto *spinner = new SmallSpinner(m_progress);
    inkForeground(*spinner, StoneColor::textSecondary);
    spinner->setAccessibleName(QStringLiteral("Loading proposal"));
    progress->addWidget(spinner, 0, Qt::AlignHCenter | Qt::AlignTop);
    stack->addWidget(m_progress);

    // The column has the only stretch factor, so it takes the width first, up to its maximum; what
    // is left goes to the spacers. A content width of 1000 gives a column of 720 with 140 on
    // either side, and a width of 500 goes to the column whole.
    auto *centring = new QHBoxLayout;
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    m_column->setMaximumWidth(kProposalCardColumnWidth);
    centring->addStretch(0);
    centring->addWidget(m_column, 1);
    centring->addStretch(0);
    stack->addLayout(centring);
    stack->addStretch(1);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(kProposalCardInset, kProposalCardInset, kProposalCardInset, kProposalCardInset);
    m_columnLayout->setSpacing(16);
    m_actions = new SharedProposalActionRowView(*m_model, m_column);
    m_columnLayout->addWidget(m_actions);
    m_notice = screenLabel(QString(), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, m_column);
    m_notice->setObjectName(QStringLiteral("proposal-notice"));
    m_columnLayout->addWidget(m_notice);
    // Comes after the content has its layout, as QScrollArea needs that in order to show the
    // widget.
    scroll->setWidget(content);

    connect(m_model, &SharedProposalCardModel::changed, this, [this](SharedProposalCardModel::Field field) {
        using Field = SharedProposalCardModel::Field;
        switch (field) {
        case Field::card:
            refreshCard();
            break;
        // Disables the whole action row while the model is busy, so no second action can be
        // clicked there.
        case Field::isBusy:
            m_actions->setEnabled(!m_model->isBusy());
            break;
        case Field::notice:
            refreshNotice();
            break;
        case Field::sheet:
            presentSheet();
            break;
        case Field::confirming:
            presentConfirmation();
            break;
        // Nothing this view shows depends on the opening attempt.
        case Field::openingAttempt:
            break;
        }
    });
    // The application object outlives the view; naming this as the context ends the connection
    // together with the view.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationBecameActive();
    });
    // The signal reports only later changes, so the state the model already has is read once here.
    refresh();
}

SharedProposalCardView::~SharedProposalCardView() = default;

// Leaves out the sheet and the confirmation, which open only when the model reports a change of
// those fields.
void SharedProposalCardView::refresh()
{
    refreshCard();
    m_actions->setEnabled(!m_model->isBusy());
    refreshNotice();
}

void SharedProposalCardView::refreshCard()
{
    const std::optional<SharedProposal> card = m_model->card();
    // Either the spinner or the column is visible, never both.
    m_progress->setVisible(!card);
    m_column->setVisible(card.has_value());
    // With the proposal gone nothing can be sent from its sheet.
    if (!card && m_sheet)
        m_sheet->reject();
    // An equal card keeps its section widgets, and with them any text selected in the body.
    if (card != m_shownCard) {
        if (m_sections) {
            // The change may come from the retry button inside these sections while its click is
            // still being handled, so they are hidden now and deleted from the event loop.
            m_sections->hide();
            m_sections->deleteLater();
            m_sections = nullptr;
        }
        if (card) {
            m_sections = makeSharedProposalCardSections(
                *card, [this] { m_model->retryOpening(); }, m_column);
            // Index 0 puts the sections above the action row and the notice, which stay in the
            // layout throughout.
            m_columnLayout->insertWidget(0, m_sections);
        }
        m_shownCard = card;
    }
    // Runs even for an equal card, because the row also depends on the model's capabilities.
    m_actions->refresh();
}

void SharedProposalCardView::refreshNotice()
{
    const std::optional<QString> &notice = m_model->notice();
    m_notice->setText(notice.value_or(QString()));
    // Hidden without a notice, so an empty label takes up no space in the column.
    m_notice->setVisible(notice.has_value());
}

void SharedProposalCardView::presentSheet()
{
    const std::optional<proposalcard::CardSheet> &wanted = m_model->sheet();
    // A cleared request opens nothing, and a sheet already present is not joined by a second one.
    if (!wanted || m_sheet)
        return;
    const std::optional<SharedProposal> card = m_model->card();
    if (!card) {
        // Reports the request as closed, or the model would go on wanting a sheet that was not
        // opened.
        m_model->sheetClosed();
        return;
    }
    // The card a sheet sends with is the one the store holds when it sends.
    const auto heldCard = [this, opened = *card] { return m_model->card().value_or(opened); };
    // Any other value of CardSheet leads to the edit sheet.
    if (*wanted == proposalcard::CardSheet::requestChanges) {
        m_sheet = new RequestChangesSheet(
            [this, heldCard](const QString &comment) { m_model->sendChangeRequest(comment, heldCard()); }, this);
    } else {
        m_sheet = new EditProposalSheet(
            *card, [this, heldCard](const SharedProposalAction &edit) { m_model->saveEdit(edit, heldCard()); }, this);
    }
    // finished follows accepting and rejecting alike, so the model hears of the closing after a
    // send, after a cancel and when refreshCard() rejects the sheet.
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_sheet->deleteLater();
        m_model->sheetClosed();
    });
    m_sheet->open();
}

void SharedProposalCardView::presentConfirmation()
{
    const std::optional<proposalcard::Confirmation> &wanted = m_model->confirming();
    if (!wanted || m_alert)
        return;
    // Chooses only the wording. What is carried out is decided by the model in confirm().
    const bool decline = *wanted == proposalcard::Confirmation::decline;
    m_alert = new QMessageBox(this);
    m_alert->setObjectName(QStringLiteral("proposal-confirmation"));
    m_alert->setWindowModality(Qt::WindowModal);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setIcon(QMessageBox::NoIcon);
    m_alert->setWindowTitle(decline ? QStringLiteral("Decline this proposal?")
                                    : QStringLiteral("Withdraw this proposal?"));
    m_alert->setText(m_alert->windowTitle());
    m_alert->setInformativeText(QStringLiteral("It closes for everyone. Nothing is started."));
    QPushButton *confirm =
        m_alert->addButton(decline ? QStringLiteral("Decline") : QStringLiteral("Withdraw"), QMessageBox::AcceptRole);
    m_alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return confirms; Escape counts as "Cancel", the button with the reject role.
    m_alert->setDefaultButton(confirm);
    connect(m_alert, &QMessageBox::finished, this, [this, alert = m_alert, confirm] {
        // Confirmed first: the attempt commits before the closing reports
        // an uncommitted one as cancelled.
        if (alert && alert->clickedButton() == confirm)
            m_model->confirm();
        if (alert)
            alert->deleteLater();
        m_model->confirmationClosed();
    });
    // Returns at once, so the outcome arrives only through the finished handler above.
    m_alert->open();
}

// A window restored after being minimised comes here again without hidden() in between, so the
// model has to bear repeated shown() calls.
void SharedProposalCardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->shown();
}

void SharedProposalCardView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its card watching.
    if (!event->spontaneous())
        m_model->hidden();
}

void SharedProposalCardView::paintEvent(QPaintEvent *)
{
    // The colour is looked up on each paint, so a changed one needs only a repaint.
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

} // namespace quorell
