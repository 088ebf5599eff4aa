/*
 * Turns the model's current card and capabilities into a column of buttons, text lines and menus.
 * refresh() works out the list of items and rebuilds the widgets only when that list differs from
 * the one shown, with makeItem() mapping an item to its widget. Clicks go straight to the model
 * and change nothing here, so the owner has to call refresh() when the card changes. Agent menus
 * are the exception: they are filled on opening and follow the model's agent choices by
 * themselves.
 */
#include "ui/proposals/SharedProposalActionRowView.h"

#include "services/analytics/FeatureAction.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StoneHairline.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/proposals/SharedProposalCardModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal kProposalCornerRadius = 8;

QPushButton *proposalRowButton(const QString &text, const QString &identifier, bool primary, QWidget *parent)
{
    // The two branches have different pointer types, so one is cast to the shared base class to
    // give the conditional a single type.
    QPushButton *button = primary ? static_cast<QPushButton *>(new PrimaryButton(text, kProposalCornerRadius, parent))
                                  : new SecondaryButton(text, kProposalCornerRadius, parent);
    button->setObjectName(identifier);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Return pressed
    // elsewhere in the dialog could then click one.
    button->setAutoDefault(false);
    return button;
}

// Gives pointer users and screen reader users the same words, through the tool tip and the
// accessible description.
void proposalRowHint(QPushButton &button, const QString &hint)
{
    button.setToolTip(hint);
    button.setAccessibleDescription(hint);
}

} // namespace

// The model is held by reference, so it must stay alive for as long as a handler of this view can
// run.
SharedProposalActionRowView::SharedProposalActionRowView(SharedProposalCardModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    refresh();
}

void SharedProposalActionRowView::refresh()
{
    // Without a card the list stays empty, which hides the whole row.
    QList<proposalcard::RowItem> items;
    if (const std::optional<SharedProposal> card = m_model.card())
        items = proposalcard::actionRowItems(*card, m_model.capabilities());
    // Set before the early return below. On a first refresh() without a card the new and the old
    // list are both empty, so the method returns there, yet the row still has to be hidden.
    setVisible(!items.isEmpty());
    // An unchanged row keeps its widgets: an open menu stays open.
    if (items == m_items)
        return;
    // The model's change may lead here while a click on one of these buttons is still being
    // handled, so deletion waits for the event loop. Hiding them takes them out of view and out of
    // the layout's reckoning at once.
    for (QWidget *widget : std::as_const(m_itemWidgets)) {
        widget->hide();
        widget->deleteLater();
    }
    m_itemWidgets.clear();
    // The next refresh() compares with this list, so it has to match the widgets built below, one
    // per item and in the same order.
    m_items = std::move(items);
    for (const proposalcard::RowItem &item : std::as_const(m_items)) {
        QWidget *widget = makeItem(item);
        // An empty alignment lets the divider fill the row's width; the other items keep their own
        // width at the left edge.
        m_layout->addWidget(widget, 0,
            item.kind == proposalcard::RowItemKind::divider ? Qt::Alignment() : Qt::AlignLeft);
        m_itemWidgets.append(widget);
    }
}

// Returns a new widget owned by this view. The item lives in m_items, which a later refresh()
// replaces, so handlers copy what they need from it instead of keeping a reference.
QWidget *SharedProposalActionRowView::makeItem(const proposalcard::RowItem &item)
{
    using Kind = proposalcard::RowItemKind;
    using proposalcard::CardSheet;
    using proposalcard::Confirmation;
    // Handlers capture this name by reference. It stands for the model itself, not for a local
    // object, so it remains valid after the method returns.
    SharedProposalCardModel &model = m_model;
    switch (item.kind) {
    case Kind::approve: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Approve"), QStringLiteral("proposal-approve"), true, this);
        connect(button, &QPushButton::clicked, this, [&model] { model.approve(); });
        return button;
    }
    // Items of the kinds chooseAgent and startAgent must carry an assignment, since both cases
    // dereference it.
    case Kind::chooseAgent:
        return makeAgentMenu(*item.assignment);
    case Kind::startAgent: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Start my agent"), QStringLiteral("proposal-start-agent"), true, this);
        // Start buttons for different assignments share one visible title; the responsibility in
        // the accessible name tells them apart.
        button->setAccessibleName(QStringLiteral("Start my agent on: ") + item.assignment->responsibility);
        connect(button, &QPushButton::clicked, this,
            [&model, assignment = *item.assignment] { model.startAgent(assignment); });
        return button;
    }
    case Kind::requestChanges: {
        QPushButton *button = proposalRowButton(QStringLiteral("Request Changes…"),
            QStringLiteral("proposal-request-changes"), false, this);
        // The click only asks the model for the sheet. The card view opens it when the model
        // reports a change of its sheet field.
        connect(button, &QPushButton::clicked, this,
            [&model] { model.presentSheet(FeatureAction::proposalsRequestChanges, CardSheet::requestChanges); });
        return button;
    }
    case Kind::decline: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Decline…"), QStringLiteral("proposal-decline"), false, this);
        // Nothing is declined yet: the request leads to the card view's alert, and confirm()
        // follows only if its confirming button is clicked.
        connect(button, &QPushButton::clicked, this,
            [&model] { model.askConfirmation(FeatureAction::proposalsDecline, Confirmation::decline); });
        return button;
    }
    case Kind::discuss: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Discuss with My Agent"), QStringLiteral("proposal-discuss"), false, this);
        proposalRowHint(*button, QStringLiteral("Opens a thread with your own agent, with this proposal's text"));
        connect(button, &QPushButton::clicked, this, [&model] { model.discuss(); });
        return button;
    }
    case Kind::divider:
        return new StoneHairline(this);
    case Kind::edit: {
        QPushButton *button = proposalRowButton(QStringLiteral("Edit…"), QStringLiteral("proposal-edit"), false, this);
        connect(button, &QPushButton::clicked, this,
            [&model] { model.presentSheet(FeatureAction::proposalsEdit, CardSheet::edit); });
        return button;
    }
    case Kind::waitingForAgents: {
        QLabel *line = screenLabel(item.text, appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, this);
        line->setObjectName(QStringLiteral("proposal-waiting-for-agents"));
        return line;
    }
    case Kind::lock: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Lock Final Version"), QStringLiteral("proposal-lock"), false, this);
        proposalRowHint(*button, QStringLiteral("Starts the second round of approvals for this version"));
        connect(button, &QPushButton::clicked, this, [&model] { model.lockFinalVersion(); });
        return button;
    }
    case Kind::withdraw: {
        QPushButton *button =
            proposalRowButton(QStringLiteral("Withdraw…"), QStringLiteral("proposal-withdraw"), false, this);
        connect(button, &QPushButton::clicked, this,
            [&model] { model.askConfirmation(FeatureAction::proposalsWithdraw, Confirmation::withdraw); });
        return button;
    }
    }
    // The switch has no default, so a compiler can warn about a kind that was left out. A value
    // outside the enum gives an empty widget, which refresh() can add without a null check.
    return new QWidget(this);
}

// The menu belongs to the button, and the connection to the agent choices has the menu as its
// context, so both end when refresh() deletes the button.
QWidget *SharedProposalActionRowView::makeAgentMenu(const SharedProposalAssignment &assignment)
{
    QPushButton *button = proposalRowButton(proposalcard::chooseAgentTitle(assignment),
        QStringLiteral("proposal-choose-agent"), false, this);
    button->setAccessibleName(QStringLiteral("Choose which of your own agents does: ") + assignment.responsibility);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    // Filled on each opening and not here, so the menu shows the choices as they stand at that
    // moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, assignment] { fillAgentMenu(*menu, assignment); });
    // Agents that arrive while the menu is open show at once.
    connect(&m_model.agentChoices(), &proposalcard::AgentChoices::changed, menu, [this, menu, assignment] {
        if (menu->isVisible())
            fillAgentMenu(*menu, assignment);
    });
    return button;
}

void SharedProposalActionRowView::fillAgentMenu(QMenu &menu, const SharedProposalAssignment &assignment)
{
    using Phase = proposalcard::AgentChoices::Phase;
    // Also deletes the actions the menu owns, and their connections with them, so repeated filling
    // leaves no doubled entries.
    menu.clear();
    const proposalcard::AgentChoices &choices = m_model.agentChoices();
    const auto inert = [&menu](const QString &text) { menu.addAction(text)->setEnabled(false); };
    // The phase decides the lines at the top, and the loop below adds the agents in any phase. A
    // failed load that still brought two agents gives four entries: the disabled message, "Try
    // Again" and the two agents. A finished load without agents gives one disabled line.
    switch (choices.phase()) {
    case Phase::loading:
        inert(QStringLiteral("Loading your agents…"));
        break;
    case Phase::failed: {
        inert(QStringLiteral("Couldn't load all your agents"));
        QAction *retry = menu.addAction(QStringLiteral("Try Again"));
        retry->setToolTip(QStringLiteral("Try loading your own agents again"));
        connect(retry, &QAction::triggered, this, [this] { m_model.retryAgentChoices(); });
        break;
    }
    case Phase::loaded:
        if (choices.agents().isEmpty())
            inert(QStringLiteral("You have no agents of your own yet"));
        break;
    }
    // After a failure the agents that did load are still offered.
    for (const Role &agent : choices.agents()) {
        // The handler keeps copies of the agent and the assignment, so a later change of the
        // choices can't alter what this entry picks.
        QAction *option = menu.addAction(agent.name);
        connect(option, &QAction::triggered, this,
            [this, assignment, agent] { m_model.chooseAgent(assignment, agent); });
    }
}

} // namespace quorell
