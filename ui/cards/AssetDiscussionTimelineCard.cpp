/*
 * Keeps one card in step with an asset's loaded state and turns what the user picks on it into a
 * status change, a copied reference or a send sheet. Visibility drives loading: showing the card
 * starts a load and hiding it cancels one, while changes in the model come back as a deferred
 * render that swaps the whole content widget. Each sheet kind owns one slot in m_requests and the
 * same slot in m_sheets; setRequest fills it, and it empties there or when its dialog finishes.
 * After a slot changes, syncActiveAttempt compares the attempt now in front with the one last
 * reported.
 */
#include "ui/cards/AssetDiscussionTimelineCard.h"

#include "base/notify/NotificationBus.h"
#include "models/assets/AssetLabels.h"
#include "models/assets/AssetSendDestinations.h"
#include "models/navigation/DeepLinkTarget.h"
#include "models/workspace/Wyrle.h"
#include "platform/clipboard/Clipboard.h"
#include "services/assets/AssetProposalDidChange.h"
#include "models/workspace/WyrleAppBinding.h"
#include "ui/cards/AssetDiscussionCard.h"
#include "ui/design/Panel.h"
#include "ui/focus/FocusHandover.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/message/LinkPreviewLineLabel.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The request's place in AssetSheetRequest, which is also its sheet kind.
template <typename Request>
std::size_t assetTimelineSheetKind()
{
    // Builds a default request only to read its index, so Request must be default constructible.
    // The result indexes m_requests and m_sheets through at(), which throws for an index of 5 or
    // more: a further alternative in AssetSheetRequest needs both arrays and the attempt order
    // extended.
    return AssetSheetRequest(std::in_place_type<Request>).index();
}

// The order in which the active attempt is looked for.
constexpr std::array<std::size_t, 5> assetTimelineAttemptOrder{1, 2, 3, 0, 4};

// Names the destinations that send through an app bound to the wyrle. beginSend's last branch
// relies on the same four, so a new app destination belongs in both places.
bool isAppDestination(AssetSendDestination destination)
{
    using D = AssetSendDestination;
    return destination == D::notion || destination == D::googleDocs || destination == D::googleSlides
        || destination == D::slack;
}

} // namespace

AssetDiscussionTimelineCard::AssetDiscussionTimelineCard(Inputs inputs, const AssetCardServices &services,
    OpenURL openURL, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_services(services)
    , m_openURL(std::move(openURL))
    , m_model(new AssetDiscussionModel(
          AssetDiscussionModel::Dependencies{
              .fetchAsset = services.fetchAsset,
              .availability = services.availability,
              .library = services.library,
              .sendApps = services.sendApps,
              .analytics = services.analytics,
          },
          this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("AssetDiscussionTimelineCard"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    // The content keeps its own height at the top of whatever it is given.
    m_layout->addStretch(1);
    m_services.bus.observe<AssetProposalDidChange>(this,
        [this](const AssetProposalDidChange &change) { handleProposalChange(change.assetIds); });
    // A change of the asset can settle which wyrle it belongs to, so the apps are asked for again.
    // The sendApps field is left out, or news of the apps would trigger another request for them.
    connect(m_model, &AssetDiscussionModel::changed, this, [this](AssetDiscussionModel::Field field) {
        scheduleRender();
        if (field != AssetDiscussionModel::Field::sendApps)
            loadSendApps();
    });
    // The first render runs directly, so the card has content before it is shown; later ones go
    // through scheduleRender.
    render();
}

AssetDiscussionTimelineCard::~AssetDiscussionTimelineCard()
{
    // Open sheets report their attempts as cancelled when they go with us.
    m_requests.fill(std::nullopt);
    // With every slot empty no attempt is active, so the one last reported is finished as
    // cancelled. This has to happen in the destructor body: m_model is a child widget's QObject
    // child of this card and is deleted only afterwards, by the base class.
    syncActiveAttempt();
}

void AssetDiscussionTimelineCard::setInputs(Inputs inputs)
{
    // Taken before the inputs are replaced, since loadKey reads m_inputs. A hidden card needs no
    // load here because showEvent starts one.
    const QString before = loadKey();
    // The callbacks are read when used: only the entry and the wyrle's kind
    // show, and the timeline hands the same ones in at every refresh.
    const bool showsSame = inputs.viewModel == m_inputs.viewModel && inputs.isSharedWyrle == m_inputs.isSharedWyrle;
    m_inputs = std::move(inputs);
    if (loadKey() != before && isVisible())
        startLoad();
    if (!showsSame)
        scheduleRender();
}

QString AssetDiscussionTimelineCard::loadKey() const
{
    // The separators keep neighbouring numbers apart: token 1 with 12 changes and token 11 with 2
    // changes would otherwise both end in 112. For asset a1, token 2 and one proposal change the
    // key is a1:2:1.
    return m_inputs.viewModel.assetId + u':' + QString::number(m_inputs.reloadToken) + u':'
        + QString::number(m_proposalChanges);
}

// Builds the list the card offers and beginSend checks against. A proposed asset outside an open
// proposal that may go to Slack yields approve, sendBack, sendTo(slack); the same asset inside an
// open proposal yields only the send entry, as the status step is skipped.
QList<AssetAction> AssetDiscussionTimelineCard::primaryActions(const Asset &asset) const
{
    using K = AssetAction::Kind;
    QList<AssetAction> actions;
    if (!asset.inOpenProposal) {
        switch (asset.status) {
        case AssetStatus::draft:
            actions.append(AssetAction::of(K::propose));
            break;
        case AssetStatus::proposed:
            actions.append({AssetAction::of(K::approve), AssetAction::of(K::sendBack)});
            break;
        case AssetStatus::archived:
            actions.append(AssetAction::of(K::unarchive));
            break;
        default:
            break;
        }
    }
    // Worked out afresh on each call from the model's current availability and apps, so two calls
    // for the same asset can differ once either has changed.
    const QList<AssetSendDestination> destinations = AssetSendDestinations::available(asset, availability(),
        m_inputs.isSharedWyrle, m_model->connectedAppsForAsset(asset), m_services.currentUserId());
    for (const AssetSendDestination destination : destinations)
        actions.append(AssetAction::sendTo(destination));
    return actions;
}

// Several slots may be filled at once, but one attempt counts as active: with requests in slots 0
// and 2, slot 2 comes first in the order and its attempt is returned. With no request there is
// none.
std::optional<FeatureAttempt> AssetDiscussionTimelineCard::activeAttempt() const
{
    for (const std::size_t kind : assetTimelineAttemptOrder) {
        if (m_requests.at(kind))
            return attemptOf(*m_requests.at(kind));
    }
    return std::nullopt;
}

void AssetDiscussionTimelineCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every show, not just the first, which makes up for loads skipped or cancelled while
    // the card was hidden.
    startLoad();
    loadSendApps();
}

void AssetDiscussionTimelineCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The load belongs to the card on screen; showing it again loads anew.
    m_model->cancelLoad();
}

void AssetDiscussionTimelineCard::startLoad()
{
    m_model->load(m_inputs.viewModel.assetId);
}

// Does nothing until an asset is loaded, its wyrle can be resolved and the card is visible. The
// calls from showEvent and from the model's changed signal cover whichever of these comes last.
void AssetDiscussionTimelineCard::loadSendApps()
{
    const std::optional<Asset> &shown = asset();
    const std::optional<QString> wyrleId =
        shown ? resolvedWyrleId(*shown, m_services.wyrles()) : std::optional<QString>();
    if (isVisible() && wyrleId)
        m_model->loadSendApps(*wyrleId);
}

void AssetDiscussionTimelineCard::handleProposalChange(const QStringList &assetIds)
{
    if (!assetIds.contains(m_inputs.viewModel.assetId))
        return;
    // Counted even while hidden, so loadKey tells the change apart; the load itself then waits for
    // the next show.
    ++m_proposalChanges;
    if (isVisible())
        startLoad();
}

// Takes the asset the tapped card was drawn with, which may be older than the one the model now
// holds.
void AssetDiscussionTimelineCard::handleAction(const AssetAction &action, const Asset &asset)
{
    using K = AssetAction::Kind;
    switch (action.kind) {
    case K::propose:
    case K::approve:
    case K::sendBack:
    case K::archive:
    case K::unarchive: {
        m_model->changeStatus(action, asset);
        return;
    }
    case K::copyReference:
        m_services.clipboard.clear();
        m_services.clipboard.setText(QStringLiteral("quorell://assets/") + asset.id, false);
        return;
    case K::sendTo:
        // A sendTo action without a destination is ignored.
        if (action.destination)
            beginSend(*action.destination, asset);
        return;
    // These kinds do nothing on this card. They are listed instead of falling under a default, so
    // a compiler that checks enum switches can point out a newly added kind.
    case K::download:
    case K::copyAgentReference:
    case K::deleteProposal:
    case K::createHandoff:
        return;
    }
}

void AssetDiscussionTimelineCard::beginSend(AssetSendDestination destination, const Asset &asset)
{
    // The tapped menu may be older than the current state, so the destination must still be on
    // offer for this asset. This check and the account check come before startSendAttempt, so a
    // refused tap starts no attempt.
    if (!primaryActions(asset).contains(AssetAction::sendTo(destination)))
        return;
    if (!m_services.account.isCurrent())
        return;
    const QString &userId = m_services.account.accountId();
    using D = AssetSendDestination;
    // From here on each path must either put the attempt into a request, where syncActiveAttempt
    // can find it, or finish it itself.
    const FeatureAttempt attempt = m_model->startSendAttempt(destination);
    using Mode = AssetHandoffSheetRequest::Mode;
    switch (destination) {
    case D::agent:
    case D::anotherWyrle: {
        const Mode mode = destination == D::agent ? Mode::agent : Mode::anotherWyrle;
        setRequest(assetTimelineSheetKind<AssetHandoffSheetRequest>(),
            AssetHandoffSheetRequest{.asset = asset, .firebaseUserID = userId, .mode = mode, .attempt = attempt});
        return;
    }
    case D::exportAs:
        setRequest(assetTimelineSheetKind<AssetDeckExportRequest>(),
            AssetDeckExportRequest{.asset = asset, .firebaseUserID = userId, .attempt = attempt});
        return;
    case D::link:
        setRequest(assetTimelineSheetKind<AssetShareSheetRequest>(),
            AssetShareSheetRequest{.asset = asset, .firebaseUserID = userId, .attempt = attempt});
        return;
    case D::proposal:
        setRequest(assetTimelineSheetKind<AssetProposeSheetRequest>(),
            AssetProposeSheetRequest{.asset = asset, .attempt = attempt});
        return;
    case D::notion:
    case D::googleDocs:
    case D::googleSlides:
    case D::slack:
        break;
    }
    Q_ASSERT(isAppDestination(destination));
    // Stays empty unless the wyrle id, its connected apps and a binding for this destination are
    // all found; each lookup runs only if the one before it succeeded.
    std::optional<AssetSheetRequest> request;
    const std::optional<QString> wyrleId = resolvedWyrleId(asset, m_services.wyrles());
    const std::optional<WyrleConnectedApps> apps = wyrleId ? m_model->connectedAppsForWyrle(wyrleId) : std::nullopt;
    const std::optional<WyrleAppBinding> binding =
        apps ? AssetSendDestinations::appBinding(destination, apps->bindings) : std::nullopt;
    if (binding && m_services.account.isCurrent()) {
        request = AssetAppSendSheetRequest{.asset = asset,
            .destination = destination,
            .binding = *binding,
            .wyrleId = *wyrleId,
            .firebaseUserID = userId,
            .attempt = attempt};
    } else {
        // This attempt never reaches a slot, so syncActiveAttempt would not see it; it is finished
        // here, with notReady as the reason.
        m_model->finishAttempt(attempt, FeatureAttemptOutcome::failure, AnalyticsFailureCategory::notReady);
    }
    // Also called with an empty request, which closes an app sheet still open from an earlier
    // send.
    setRequest(assetTimelineSheetKind<AssetAppSendSheetRequest>(), std::move(request));
}

// Tries the callback that takes a whole asset, then the one that takes an id, then a deep link.
// From the placeholder no asset is loaded yet, so the first is passed over even when it is set.
void AssetDiscussionTimelineCard::openInLibrary()
{
    if (m_inputs.onOpenInLibrary && asset()) {
        m_inputs.onOpenInLibrary(*asset());
        return;
    }
    if (m_inputs.onOpenAssetId) {
        m_inputs.onOpenAssetId(m_inputs.viewModel.assetId);
        return;
    }
    if (const std::optional<QUrl> url = DeepLinkTarget::assetURL(m_inputs.viewModel.assetId))
        openURL(*url);
}

// Single way to fill a sheet slot, and to clear one from code. An empty request closes the open
// sheet without presenting another.
void AssetDiscussionTimelineCard::setRequest(std::size_t kind, std::optional<AssetSheetRequest> request)
{
    const std::optional<AssetSheetRequest> &shown = m_requests.at(kind);
    if (m_sheets.at(kind) && shown && request && idOf(*shown) == idOf(*request)) {
        // The same sheet's request again: the open sheet stays with what it holds.
        m_requests.at(kind) = std::move(request);
        // The repeated request may carry a newer attempt; the older one is then finished as
        // cancelled although the sheet stays open.
        syncActiveAttempt();
        return;
    }
    if (QDialog *old = m_sheets.at(kind)) {
        // Replaced: its dismissal no longer clears the new request.
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    // Stored before presentSheet, which reads the request from the slot. If nothing follows, the
    // QPointer in m_sheets clears itself once the old dialog is deleted.
    m_requests.at(kind) = std::move(request);
    syncActiveAttempt();
    if (m_requests.at(kind))
        presentSheet(kind);
}

// The slot must hold a request, as it is dereferenced unchecked. The signal is connected before
// open(), which returns at once, so the result arrives only through finished.
void AssetDiscussionTimelineCard::presentSheet(std::size_t kind)
{
    QDialog *sheet = m_services.views.sheet(*m_requests.at(kind), m_services.library, this);
    m_sheets.at(kind) = sheet;
    connect(sheet, &QDialog::finished, this, [this, kind, sheet](int) {
        // A dialog that no longer owns the slot must not clear its successor's request.
        if (m_sheets.at(kind) != sheet)
            return;
        m_sheets.at(kind) = nullptr;
        sheet->deleteLater();
        m_requests.at(kind).reset();
        syncActiveAttempt();
    });
    sheet->open();
}

void AssetDiscussionTimelineCard::syncActiveAttempt()
{
    const std::optional<FeatureAttempt> active = activeAttempt();
    // Nothing to report while the same attempt stays in front. When A gives way to B, A is
    // finished as cancelled and B is remembered; when the last sheet closes, A is finished and
    // nothing is remembered.
    if (active == m_reportedAttempt)
        return;
    // The analytics service ignores an attempt its sheet already finished.
    if (m_reportedAttempt)
        m_model->finishAttempt(*m_reportedAttempt, FeatureAttemptOutcome::cancelled, std::nullopt);
    m_reportedAttempt = active;
}

void AssetDiscussionTimelineCard::openURL(const QUrl &url)
{
    if (m_openURL)
        m_openURL(url);
    else
        QDesktopServices::openUrl(url);
}

void AssetDiscussionTimelineCard::scheduleRender()
{
    // Views are replaced after the call that asked: a tap on the old card may
    // still be running.
    if (m_renderPending)
        return;
    // Further changes before the timer fires share this one render. The flag drops before render()
    // runs, so a change made during it schedules another.
    m_renderPending = true;
    QTimer::singleShot(0, this, [this] {
        m_renderPending = false;
        render();
    });
}

void AssetDiscussionTimelineCard::render()
{
    // The new content is shown and holds the focus before the old goes:
    // hidden first, the old would send the focus on past the card.
    QWidget *const old = m_content;
    // Made while the old content is still in place and visible, so its focus can be handed over
    // further down.
    const FocusHandover focus(old);
    m_content = m_model->asset() ? makeAssetContent() : makeLoadingContent();
    // Index 0 puts the content above the constructor's stretch, which stays last.
    m_layout->insertWidget(0, m_content);
    m_content->show();
    focus.handTo(m_content, nullptr);
    if (old) {
        old->hide();
        // Deleted later rather than at once, since a signal from one of its children may still be
        // on the stack.
        old->deleteLater();
    }
}

// Needs a loaded asset: render() calls it only when the model has one.
QWidget *AssetDiscussionTimelineCard::makeAssetContent()
{
    auto *content = new QWidget(this);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    const Asset &asset = *m_model->asset();
    const AssetAvailability &availability = m_model->availability();
    const std::optional<WyrleConnectedApps> apps = m_model->connectedAppsForAsset(asset);
    const QPointer<AssetDiscussionTimelineCard> self(this);
    stack->addWidget(new AssetDiscussionCard(
        {
            .asset = asset,
            .displayState = badge(asset.status, availability),
            .availability = availability,
            .primaryActions = primaryActions(asset),
            .unavailableApps = AssetSendDestinations::unavailableApps(asset, availability, apps),
            .lineageSummary = std::nullopt,
            .isBusy = m_model->isBusy(),
            .onAction =
                [self, asset](const AssetAction &action) {
                    // The callback holds its own copy of the asset and a guarded pointer, so it
                    // acts on the asset that was drawn and does nothing once this card is gone.
                    if (self)
                        self->handleAction(action, asset);
                },
            .onOpenInLibrary =
                [self] {
                    if (self)
                        self->openInLibrary();
                },
        },
        m_services.views, m_services.wyrles(), content));
    // A failure after the asset has loaded is added beneath the card, which stays usable.
    if (m_model->errorMessage()) {
        QLabel *error = timelineRowLabel(appCaption(this), StoneColor::error, content);
        error->setObjectName(QStringLiteral("asset-error"));
        error->setText(*m_model->errorMessage());
        error->setContentsMargins(12, 0, 12, 0);
        stack->addWidget(error);
    }
    return content;
}

QWidget *AssetDiscussionTimelineCard::makeLoadingContent()
{
    auto *inner = new QWidget(this);
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    const std::optional<AssetType> &type = m_inputs.viewModel.assetType;
    header->addWidget(symbolLabel(type ? symbolName(*type) : QStringLiteral("shippingbox"), TextStyle::body,
        StoneColor::textTertiary, inner));
    QLabel *title = timelineRowLabel(appBodyMedium(this), StoneColor::text, inner);
    title->setText(QStringLiteral("Asset created"));
    header->addWidget(title);
    header->addStretch(1);
    header->addSpacing(12);
    // The spinner stands only while no error is known; after a failed first load the message below
    // takes its place and the button remains.
    if (!m_model->errorMessage()) {
        auto *spinner = new SmallSpinner(inner);
        spinner->setObjectName(QStringLiteral("asset-loading"));
        header->addWidget(spinner);
    }
    stack->addLayout(header);
    if (type) {
        QLabel *typeLabel = timelineRowLabel(appCaption(this), StoneColor::textTertiary, inner);
        typeLabel->setObjectName(QStringLiteral("asset-type"));
        typeLabel->setText(humanizedSnakeCase(type->rawValue));
        stack->addWidget(typeLabel);
    }
    if (m_model->errorMessage()) {
        auto *error =
            new LinkPreviewLineLabel(*m_model->errorMessage(), appCaption(this), StoneColor::textTertiary, 2, inner);
        error->setObjectName(QStringLiteral("asset-error"));
        stack->addWidget(error);
    }
    auto *open = new PlainTextButton(QStringLiteral("Open in Assets"), {.ink = StoneColor::accent}, inner);
    open->setObjectName(QStringLiteral("open-in-assets"));
    open->setFont(appCaption(this));
    connect(open, &QAbstractButton::clicked, this, [self = QPointer<AssetDiscussionTimelineCard>(this)] {
        if (self)
            self->openInLibrary();
    });
    stack->addWidget(open, 0, Qt::AlignLeft);

    auto *panel = new Panel(inner, 12, 12, this);
    panel->setObjectName(QStringLiteral("asset-placeholder"));
    panel->setMaximumWidth(640);
    auto *holder = new QWidget(this);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // The panel takes all the width up to its maximum and the trailing stretch takes the rest: at
    // 900 the panel gets 640 and 260 stays empty beside it.
    row->addWidget(panel, 1);
    row->addStretch(0);
    return holder;
}

} // namespace quorell
