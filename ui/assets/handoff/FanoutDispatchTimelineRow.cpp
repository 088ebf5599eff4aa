/*
 * Builds the card once, in the constructor, from a moved-in Inputs value, and later changes only
 * the stacking of its buttons and the sheet it presents. The shared frame helper supplies the
 * layouts; agent names and a review line go under the titles, and the action buttons go at the
 * bottom. Asset buttons call back to the owner with an asset id, while the status button leads to
 * openStatus, which gathers a request and hands a sheet factory to m_statusSheet. The two kinds of
 * user id stay apart: the backend id decides whether the status button exists, the identity
 * service's id goes into the request.
 */
#include "ui/assets/handoff/FanoutDispatchTimelineRow.h"

#include "services/assets/fanout/AssetFanoutStatusPresentation.h"
#include "ui/assets/handoff/AssetFanoutRows.h"
#include "ui/cards/AssetFittingRow.h"
#include "ui/cards/DispatchTimelineRowFrame.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/assets/handoff/AssetFanoutStatusRequest.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// Keeps the order of the children and does not merge duplicates: children with roles A, B, A give
// "A, B, A". No children give an empty string.
QString FanoutDispatchTimelineRow::agentNames(const FanoutDispatchTimelineViewModel &viewModel,
    const QList<Role> &roles)
{
    QStringList names;
    for (const FanoutDispatchTimelineViewModel::Child &child : viewModel.children)
        names.append(fanoutstatus::agentName(child.roleId, roles));
    return names.join(QStringLiteral(", "));
}

FanoutDispatchTimelineRow::FanoutDispatchTimelineRow(Inputs inputs, StatusSheets statusSheets, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_statusSheets(std::move(statusSheets))
    , m_buttons(nullptr)
{
    setObjectName(QStringLiteral("asset-fanout-card"));
    // Read from m_inputs, since the parameter was moved from in the initializer list.
    const FanoutDispatchTimelineViewModel &viewModel = m_inputs.viewModel;
    setAccessibleName(viewModel.accessibilityLabel());

    const DispatchTimelineRowFrame parts =
        layDispatchTimelineRow(*this, u"arrow.triangle.branch", viewModel.headline());
    QWidget *frame = parts.frame;
    QVBoxLayout *stack = parts.stack;
    QVBoxLayout *titles = parts.titles;
    QLabel *names = timelineRowLabel(appCaption(this), StoneColor::textTertiary, frame);
    names->setObjectName(QStringLiteral("agent-names"));
    names->setText(agentNames(viewModel, m_inputs.roles));
    titles->addWidget(names);
    // One flag picks both the symbol and the words, so the two cannot disagree.
    const bool reviewed = viewModel.sourceReviewed;
    titles->addWidget(assetFanoutSymbolRow(reviewed ? QStringLiteral("checkmark.seal.fill")
                                                    : QStringLiteral("exclamationmark.triangle.fill"),
        reviewed ? QStringLiteral("Approved") : QStringLiteral("Proposed, not reviewed"), StoneColor::textTertiary,
        appCaption(this), QStringLiteral("review"), frame));

    m_buttons = new AssetFittingRow(4, frame);
    m_buttons->setObjectName(QStringLiteral("fanout-actions"));
    // Without a callback neither asset button is made, rather than showing buttons that do
    // nothing.
    if (const OpenAsset &open = m_inputs.onOpenAsset) {
        const auto addAssetButton = [&](const QString &name, const QString &text, const QString &symbol,
                                        const QString &assetId) {
            PlainTextButton *button = dispatchCaptionButton(name, text, symbol, StoneColor::accent, m_buttons);
            // Capturing the reference by value copies the function and the id, so the click does
            // not depend on the constructor's locals.
            connect(button, &QAbstractButton::clicked, this, [open, assetId] { open(assetId); });
            m_buttons->addWidget(button);
        };
        addAssetButton(QStringLiteral("source-asset"), QStringLiteral("Source asset"), QStringLiteral("shippingbox"),
            viewModel.sourceAssetId);
        addAssetButton(QStringLiteral("implementation-brief"), QStringLiteral("Implementation brief"),
            QStringLiteral("doc.text"), viewModel.briefAssetId);
    }
    const std::optional<QString> &me = m_inputs.currentUserId;
    // The ids are compared without regard to case, so "AB12" matches "ab12". If either id is
    // absent there is no status button.
    if (me && viewModel.authorId && me->toLower() == viewModel.authorId->toLower()) {
        PlainTextButton *status = dispatchCaptionButton(QStringLiteral("asset-fanout-card-status"),
            QStringLiteral("Agents' Status"), QStringLiteral("list.bullet.rectangle"), StoneColor::accent, m_buttons);
        connect(status, &QAbstractButton::clicked, this, &FanoutDispatchTimelineRow::openStatus);
        m_buttons->addWidget(status);
    }
    // With no callback and a viewer who is not the author the row holds no button, and it is
    // hidden.
    m_buttons->setVisible(!m_buttons->findChildren<QAbstractButton *>().isEmpty());
    stack->addWidget(m_buttons);
}

FanoutDispatchTimelineRow::~FanoutDispatchTimelineRow() = default;

void FanoutDispatchTimelineRow::setUsesAccessibilityTextSize(bool accessibilitySize)
{
    m_buttons->setAlwaysStacked(accessibilitySize);
}

bool FanoutDispatchTimelineRow::isStacked() const
{
    return m_buttons->isStacked();
}

void FanoutDispatchTimelineRow::openStatus()
{
    // The user is asked for at each click, so a sign-in or sign-out after the card was built
    // counts. An empty function is treated as nobody signed in.
    const std::optional<QString> user =
        m_statusSheets.currentFirebaseUserID ? m_statusSheets.currentFirebaseUserID() : std::nullopt;
    // Past this point both the user and the factory exist, which the dereference below and the
    // call in the lambda rely on.
    if (!user || !m_statusSheets.make)
        return;
    const AssetFanoutStatusRequest request{.fanoutId = m_inputs.viewModel.fanoutId,
        .firebaseUserID = *user,
        .wyrleId = m_inputs.wyrleId};
    // A sheet closed earlier has gone with its model; this one starts afresh.
    m_statusSheet.present(
        request.id(), [this, request] { return m_statusSheets.make(request, m_inputs.roles, window()); }, [] {});
}

} // namespace quorell
