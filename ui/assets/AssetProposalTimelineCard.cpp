/*
 * Draws a proposal from the state of its card model and passes the viewer's clicks back to that
 * model. Showing the card starts a load, and model changes lead to render(), which sets the
 * widgets afresh. A withdraw or delete click first makes the model ask for a confirmation; the
 * card then opens a message box and reports the answer. Hiding or destroying the card cuts the box
 * off and tells the model that the card has gone.
 */
#include "ui/assets/AssetProposalTimelineCard.h"

#include "ui/cards/AssetCardServices.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/assets/AssetProposalCardModel.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int proposalCardMaximumWidth = 640;
constexpr qreal proposalCardButtonRadius = 6;

} // namespace

AssetProposalTimelineCard::AssetProposalTimelineCard(Inputs inputs, const AssetCardServices &services,
    AssetDiscussionTimelineCard::OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_services(services)
    , m_model(new AssetProposalCardModel(
          {
              .operations = services.proposals,
              .analytics = services.analytics,
              .account = services.account,
              // Spoken only while the card is on screen.
              .announce =
                  [this](const QString &text) {
                      if (isVisible())
                          m_services.announcer.announce(text);
                  },
          },
          this))
    , m_header(new QWidget(this))
    , m_icon(new QLabel(m_header))
    , m_title(timelineRowLabel(appBodyMedium(this), StoneColor::text, m_header))
    , m_postedBy(timelineRowLabel(appCaption(this), StoneColor::textTertiary, m_header))
    , m_approvals(timelineRowLabel(appCaption(this), StoneColor::textTertiary, m_header))
    , m_assetCard(nullptr)
    , m_viewerRow(new QWidget(this))
    , m_approve(new PrimaryButton(QString(), proposalCardButtonRadius, m_viewerRow))
    , m_withdraw(new SecondaryButton(QStringLiteral("Withdraw\u2026"), proposalCardButtonRadius, m_viewerRow))
    , m_spinner(new SmallSpinner(m_viewerRow))
    , m_approvedText(timelineRowLabel(appCaption(this), StoneColor::textTertiary, this))
    , m_delete(new SecondaryButton(QStringLiteral("Delete\u2026"), proposalCardButtonRadius, this))
    , m_error(timelineRowLabel(appCaption(this), StoneColor::error, this))
{
    setObjectName(QStringLiteral("AssetProposalTimelineCard"));
    setMaximumWidth(proposalCardMaximumWidth);
    // The entry is set before the asset card is made, because assetCardInputs() asks the model for
    // the asset id.
    m_model->setEntry(m_inputs.proposalId, m_inputs.viewModel.assetId);

    m_header->setObjectName(QStringLiteral("asset-proposal-header"));
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    hideFromAccessibility(*m_icon);
    header->addWidget(m_icon, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_postedBy);
    lines->addWidget(m_approvals);
    header->addLayout(lines, 1);

    // Made here and not in the initializer list, since its inputs depend on the entry set above.
    m_assetCard = new AssetDiscussionTimelineCard(assetCardInputs(), services, std::move(openURL), this);
    // The asset card keeps its own height; the buttons follow right under it.
    m_assetCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    m_approve->setObjectName(QStringLiteral("asset-proposal-approve"));
    m_withdraw->setObjectName(QStringLiteral("asset-proposal-withdraw"));
    m_delete->setObjectName(QStringLiteral("asset-proposal-delete"));
    m_error->setObjectName(QStringLiteral("asset-proposal-error"));
    auto *viewer = new QHBoxLayout(m_viewerRow);
    viewer->setContentsMargins(0, 0, 0, 0);
    viewer->setSpacing(12);
    viewer->addWidget(m_approve, 0, Qt::AlignVCenter);
    viewer->addWidget(m_withdraw, 0, Qt::AlignVCenter);
    viewer->addWidget(m_spinner, 0, Qt::AlignVCenter);
    viewer->addStretch(1);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(m_header);
    stack->addWidget(m_assetCard);
    stack->addWidget(m_viewerRow);
    stack->addWidget(m_approvedText);
    stack->addWidget(m_delete, 0, Qt::AlignLeft);
    stack->addWidget(m_error);
    // Given more height than it needs, the card keeps to the top.
    stack->addStretch(1);

    connect(m_approve, &QPushButton::clicked, m_model, &AssetProposalCardModel::approve);
    connect(m_withdraw, &QPushButton::clicked, m_model, &AssetProposalCardModel::askToWithdraw);
    connect(m_delete, &QPushButton::clicked, m_model, &AssetProposalCardModel::askToDelete);
    // Connected once the asset card exists, as the handler uses it. Whatever field changed, the
    // whole card is drawn again; a changed proposal also hands the asset card new inputs, because
    // the model's asset id may now differ.
    connect(m_model, &AssetProposalCardModel::changed, this, [this](AssetProposalCardModel::Field field) {
        if (field == AssetProposalCardModel::Field::confirmation)
            presentConfirmation();
        if (field == AssetProposalCardModel::Field::proposal)
            m_assetCard->setInputs(assetCardInputs());
        render();
    });
    render();
}

AssetProposalTimelineCard::~AssetProposalTimelineCard()
{
    // The box is a child of the window, not of the card, so it can outlive the card. Its signals
    // must stop before the card's members go.
    if (m_confirmation)
        m_confirmation->disconnect(this);
    // The model is a child object of the card and is deleted after this body has run, so it can
    // still be called here.
    m_model->disappeared();
}

// Takes new inputs without remaking the card. The key is read before they are replaced: going from
// "p1:3" to "p1:4" reloads, while new callbacks under the same key just redraw. A hidden card
// skips the load, as showEvent() starts one when it appears. The model gets its entry before
// assetCardInputs() reads from it.
void AssetProposalTimelineCard::setInputs(Inputs inputs)
{
    const QString before = loadKey();
    m_inputs = std::move(inputs);
    m_model->setEntry(m_inputs.proposalId, m_inputs.viewModel.assetId);
    m_assetCard->setInputs(assetCardInputs());
    if (loadKey() != before && isVisible())
        m_model->startLoad();
    render();
}

QString AssetProposalTimelineCard::loadKey() const
{
    return m_inputs.proposalId + u':' + QString::number(m_inputs.viewModel.proposalRevision);
}

// Describes the asset under proposal as if it were a timeline entry of its own. The id joins the
// entry and the asset: entry "e7" with asset "a2" gives "asset:e7:a2", so another asset under the
// same entry gets another id. The proposal revision serves as the reload token, so a new revision
// changes the token too.
AssetDiscussionTimelineCard::Inputs AssetProposalTimelineCard::assetCardInputs() const
{
    const QString assetId = m_model->cardAssetId();
    const AssetTimelineCardViewModel &entry = m_inputs.viewModel;
    return {
        .viewModel = {.id = QStringLiteral("asset:") + entry.id + u':' + assetId,
            .assetId = assetId,
            .assetType = entry.assetType,
            .status = entry.status,
            .createdAt = entry.createdAt},
        .isSharedWyrle = m_inputs.isSharedWyrle,
        .reloadToken = entry.proposalRevision,
        .onOpenInLibrary = m_inputs.onOpenInLibrary,
        .onOpenAssetId = m_inputs.onOpenAssetId,
    };
}

void AssetProposalTimelineCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window. The hide before
    // it kept the model going, so there is nothing to start again.
    if (!event->spontaneous())
        m_model->startLoad();
}

void AssetProposalTimelineCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its cards; only a card leaving the screen goes.
    if (event->spontaneous())
        return;
    if (m_confirmation) {
        // Cut off before closing: close() makes the box emit finished, which would call
        // dismissConfirmation() just ahead of disappeared().
        m_confirmation->disconnect(this);
        m_confirmation->close();
        m_confirmation->deleteLater();
    }
    m_model->disappeared();
}

// Sets the widgets from the model's present state and keeps nothing between calls, so it may run
// after any change. Without a proposal the title reads "Proposal", and the status lines and
// buttons are hidden.
void AssetProposalTimelineCard::render()
{
    const std::optional<AssetProposal> &proposal = m_model->proposal();
    using Status = AssetProposalStatus;
    const bool approved = proposal && proposal->status == Status::approved;
    // Qt reports a pixel size of -1 for a font sized in points; the icon then falls back to 14.
    const int iconSide = appBodyMedium(this).pixelSize() > 0 ? appBodyMedium(this).pixelSize() : 14;
    m_icon->setPixmap(
        symbolIcon(approved ? u"checkmark.seal.fill" : u"person.2", stoneColor(StoneColor::textTertiary, *this))
            .pixmap(iconSide, iconSide));

    m_title->setText(proposal ? proposal->statusLine() : QStringLiteral("Proposal"));
    const std::optional<QString> postedBy = proposal ? proposal->postedByLine() : std::nullopt;
    m_postedBy->setText(postedBy.value_or(QString()));
    m_postedBy->setVisible(postedBy.has_value());
    // A withdrawn proposal no longer says who approved it.
    const std::optional<QString> approvals =
        proposal && proposal->status != Status::withdrawn ? proposal->approvalsLine() : std::nullopt;
    m_approvals->setText(approvals.value_or(QString()));
    m_approvals->setVisible(approvals.has_value());
    // The header is named by the lines it shows, joined in order: lines A, B and C read "A, B, C",
    // and without a posted-by line "A, C".
    QStringList spoken{m_title->text()};
    if (postedBy)
        spoken.append(*postedBy);
    if (approvals)
        spoken.append(*approvals);
    m_header->setAccessibleName(spoken.join(QStringLiteral(", ")));

    const bool isOpen = proposal && proposal->status == Status::open;
    const AssetProposal::Viewer viewer = proposal ? proposal->viewer : AssetProposal::Viewer{};
    const bool busy = m_model->isBusy();
    // The row needs an open proposal and at least one of the two rights. A withdrawn proposal
    // therefore hides it even if the viewer's rights are still set.
    const bool acts = isOpen && (viewer.canApprove || viewer.canWithdraw);
    m_viewerRow->setVisible(acts);
    // While the model is busy the row stays in place but takes no clicks, so an action cannot be
    // started twice; the spinner shows beside the buttons.
    m_viewerRow->setEnabled(!busy);
    m_approve->setVisible(acts && viewer.canApprove);
    if (proposal)
        m_approve->setText(QStringLiteral("Approve Version ") + QString::number(proposal->version));
    m_withdraw->setVisible(acts && viewer.canWithdraw);
    m_spinner->setVisible(acts && busy);
    // Said when the viewer has approved and has no button left. With version 2 open, hasApproved
    // set and neither right, it reads "You approved version 2."; a viewer who can still withdraw
    // sees the button instead.
    const bool saysApproved = isOpen && !acts && viewer.hasApproved;
    m_approvedText->setVisible(saysApproved);
    if (saysApproved)
        m_approvedText->setText(QStringLiteral("You approved version ") + QString::number(proposal->version)
            + QLatin1Char('.'));
    // Deleting depends on the viewer's right alone, not on the status, so it stays possible after
    // approval or withdrawal.
    m_delete->setVisible(proposal && viewer.canDelete);
    m_delete->setEnabled(!busy);
    const std::optional<QString> &error = m_model->errorMessage();
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// Opens the question the model asks for and returns at once; the answer arrives through the box's
// signals.
void AssetProposalTimelineCard::presentConfirmation()
{
    using C = AssetProposalCardModel::Confirmation;
    const C asked = m_model->confirmation();
    // The changed signal also comes when the question is cleared, and a second request can come
    // while a box exists. Neither opens a box.
    if (asked == C::none || m_confirmation)
        return;
    const bool withdraws = asked == C::withdraw;
    auto *box = new QMessageBox(window());
    m_confirmation = box;
    box->setObjectName(withdraws ? QStringLiteral("asset-proposal-withdraw-confirmation")
                                 : QStringLiteral("asset-proposal-delete-confirmation"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(withdraws ? QStringLiteral("Withdraw this proposal?")
                                  : QStringLiteral("Delete this proposal?"));
    box->setText(box->windowTitle());
    box->setInformativeText(withdraws
            ? QStringLiteral("No one can approve it after this. The asset keeps its status.")
            : QStringLiteral("Everyone on the thread sees that it was deleted. Its assets stay in the library with "
                             "their status."));
    QPushButton *confirm = box->addButton(withdraws ? QStringLiteral("Withdraw") : QStringLiteral("Delete Proposal"),
        QMessageBox::DestructiveRole);
    // As the one button with the reject role, it is also what Escape and closing the box count as.
    box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Deleting the box clears the guarded pointer, which lets a later question open a new one.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The yes commits the attempt here, before the dialog's closing reports it.
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *clicked) {
        if (clicked == confirm)
            m_model->confirm();
    });
    // Finished follows both answers, so after a yes this runs once confirm() has already been
    // called.
    connect(box, &QDialog::finished, this, [this] { m_model->dismissConfirmation(); });
    box->open();
}

} // namespace quorell
