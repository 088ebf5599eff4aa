/*
 * Builds the page's sections once, then fills their rows from the shared keys model. Changes in
 * the model split two ways: the two error fields go straight to refreshAlert(), all others to
 * scheduleRefresh(), which gathers them into one queued refreshLists(). That method compares each
 * list's text with what it last showed, makes new rows only on a difference, and sets which
 * sections are visible. A click on a row passes an id to openToolCall() or openKey(), which push a
 * page that works on the same model.
 */
#include "ui/mcp/WorkspaceMCPManagementView.h"

#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/mcp/CreateKeyFlow.h"
#include "ui/mcp/WorkspaceMCPKeyDetailView.h"
#include "ui/mcp/WorkspaceMCPKeyRow.h"
#include "ui/mcp/WorkspaceMCPNavigationRow.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "ui/mcp/WorkspaceMCPToolCallReview.h"
#include "ui/mcp/WorkspaceMCPToolCallRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"
#include "viewmodels/mcp/WorkspaceMCPKeysPage.h"

#include <QtGui/QAction>
#include <QtGui/QShowEvent>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// A section's one row that holds rows the page lays out again at each change.
QVBoxLayout *workspaceMCPRowList(SettingsFormSection &section, const QString &name)
{
    auto *list = new QWidget;
    list->setObjectName(name);
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    section.addRow(list);
    return layout;
}

void clearWorkspaceMCPRows(QVBoxLayout &rows)
{
    // takeAt() hands over the layout item but not the widget in it, so the two are freed
    // separately. The layout's count drops at once, while the hidden row lives on until the event
    // loop deletes it.
    while (QLayoutItem *item = rows.takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
}

} // namespace

// The model is made from m_services and not from the parameter, which has been moved from by then.
// This relies on m_services being declared before m_model in the class.
WorkspaceMCPManagementView::WorkspaceMCPManagementView(WorkspaceMCPKeysServices services,
    std::optional<QString> wyrleId, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_wyrleId(std::move(wyrleId))
    , m_model(std::make_shared<WorkspaceMCPManagementViewModel>(m_services.model))
{
    setObjectName(QStringLiteral("WorkspaceMCPManagementView"));
    setWindowTitle(tr("Workspace MCP Keys"));
    auto *form = new SettingsForm(this);

    SettingsFormSection *create = form->addSection({},
        tr("A key lets another app, such as Hermes or Cursor, read one wyrle's memory and assets. You can also let "
           "it use that wyrle's connected apps."));
    const ConnectedAppPhaseButton createButton = ConnectedAppPhaseButton::make(tr("Create a Key…"),
        ConnectedAppPhaseButton::Look::bordered, nullptr, QStringLiteral("plus.circle.fill"));
    // Only the button is kept: this page enables and disables it but never shows a phase on it.
    m_create = createButton.button;
    m_create->setObjectName(QStringLiteral("workspaceMCPCreateKey"));
    connect(m_create, &QAbstractButton::clicked, this, &WorkspaceMCPManagementView::createKey);
    create->addRow(m_create);

    m_waiting = form->addSection(tr("Waiting for you"));
    m_waiting->setObjectName(QStringLiteral("workspaceMCPWaiting"));
    m_waitingRows = workspaceMCPRowList(*m_waiting, QStringLiteral("workspaceMCPWaitingList"));

    m_progress = form->addSection();
    auto *spinner = new SmallSpinner;
    spinner->setObjectName(QStringLiteral("workspaceMCPKeysLoading"));
    m_progress->addRow(spinner);

    m_live = form->addSection();
    m_live->setObjectName(QStringLiteral("workspaceMCPLiveKeys"));
    m_liveRows = workspaceMCPRowList(*m_live, QStringLiteral("workspaceMCPLiveList"));

    m_revoked = form->addSection();
    m_revoked->setObjectName(QStringLiteral("workspaceMCPRevokedKeys"));
    auto *group = new QWidget;
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    m_revokedToggle = new QToolButton;
    m_revokedToggle->setObjectName(QStringLiteral("workspaceMCPRevokedToggle"));
    m_revokedToggle->setCheckable(true);
    m_revokedToggle->setAutoRaise(true);
    m_revokedToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The unchecked toggle, the right arrow and the hidden list have to agree at the start,
    // because toggled() fires only when the state changes. Later refreshes replace the rows inside
    // the list and leave the toggle alone, so an opened group stays open.
    m_revokedToggle->setArrowType(Qt::RightArrow);
    groupLayout->addWidget(m_revokedToggle, 0, Qt::AlignLeft);
    m_revokedList = new QWidget;
    m_revokedList->setObjectName(QStringLiteral("workspaceMCPRevokedList"));
    m_revokedRows = new QVBoxLayout(m_revokedList);
    m_revokedRows->setContentsMargins(0, 0, 0, 0);
    m_revokedRows->setSpacing(0);
    m_revokedList->hide();
    groupLayout->addWidget(m_revokedList);
    m_revoked->addRow(group);
    connect(m_revokedToggle, &QToolButton::toggled, this, [this](bool open) {
        m_revokedToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_revokedList->setVisible(open);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    auto *refreshAction = new QAction(tr("Refresh"), this);
    refreshAction->setShortcut(QKeySequence::Refresh);
    // The refresh key works while the focus is in this page or one of its children. It also needs
    // addAction() below, as a shortcut is tied to the widgets its action was added to.
    refreshAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshAction, &QAction::triggered, m_model.get(), &WorkspaceMCPManagementViewModel::refresh);
    addAction(refreshAction);

    connect(m_model.get(), &WorkspaceMCPManagementViewModel::changed, this,
        [this](WorkspaceMCPManagementViewModel::Field field) {
            using F = WorkspaceMCPManagementViewModel::Field;
            // Error texts change no rows, so they needn't wait for the next turn.
            if (field == F::errorMessage || field == F::answerErrorMessage)
                refreshAlert();
            else
                scheduleRefresh();
        });
    // Called directly so that the lists match the model when the constructor returns. The alert is
    // left to showEvent(), since the page isn't visible yet.
    refreshLists();
}

WorkspaceMCPManagementView::~WorkspaceMCPManagementView() = default;

QMessageBox *WorkspaceMCPManagementView::alert() const
{
    return m_alert;
}

void WorkspaceMCPManagementView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and don't count as a new visit.
    if (event->spontaneous())
        return;
    m_model->shown();
    // Raises a message that arrived while the page was hidden and refreshAlert() held back.
    refreshAlert();
}

void WorkspaceMCPManagementView::createKey()
{
    // A refusal is handed to the model instead of getting a box of its own, so it is shown and
    // dismissed like any other error.
    if (const std::optional<QString> refusal = createKeyRefusal(m_model->wyrles(), m_wyrleId)) {
        m_model->setErrorMessage(*refusal);
        return;
    }
    push(new CreateKeyFlow(m_model, m_wyrleId, m_services));
}

void WorkspaceMCPManagementView::openToolCall(const QString &callId)
{
    push(new WorkspaceMCPToolCallReview(callId, m_model, m_services.announcer));
}

void WorkspaceMCPManagementView::openKey(const QString &tokenId)
{
    // The page is given the id and not the token, and reads the record from the model itself.
    push(new WorkspaceMCPKeyDetailView(tokenId,
        {.model = m_model, .clock = m_services.clock, .announcer = m_services.announcer}));
}

void WorkspaceMCPManagementView::push(QWidget *page)
{
    // Pages arrive here without a parent. If this view isn't inside a sheet there is nothing to
    // take the page over, so it is deleted instead of leaked.
    if (SettingsSheet *sheet = SettingsSheet::containing(this))
        sheet->push(page);
    else
        delete page;
}

void WorkspaceMCPManagementView::scheduleRefresh()
{
    // The exchange returns the old flag: ten changes in one turn queue one refresh, and the other
    // nine stop here.
    if (std::exchange(m_refreshScheduled, true))
        return;
    // Rows go at the next turn, never under the click that changed the lists.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a change raised during the refresh queues another.
            m_refreshScheduled = false;
            refreshLists();
        },
        Qt::QueuedConnection);
}

void WorkspaceMCPManagementView::refreshLists()
{
    const WorkspaceMCPManagementViewModel &model = *m_model;
    m_create->setEnabled(!model.isLoading());
    const WorkspaceMCPKeysLists lists = workspaceMCPKeysLists(model, m_wyrleId);

    // A list's rows are made again only when what they show changed: a
    // reload that brings the same rows leaves the one under the pointer be,
    // so a click on it is not lost.
    QStringList waiting;
    // The id is part of the line because the row's click carries it: two calls with the same text
    // but different ids need different rows.
    for (const WorkspaceMCPToolCall &call : lists.waiting)
        waiting << call.id + u'\n' + call.tool + u'\n' + waitingCallDetail(call, model);
    // Stores the new lines and compares the old ones in one step. The order counts too, so the
    // same calls in another order are laid out again.
    if (std::exchange(m_waitingShown, waiting) != waiting) {
        clearWorkspaceMCPRows(*m_waitingRows);
        for (const WorkspaceMCPToolCall &call : lists.waiting) {
            const QString detail = waitingCallDetail(call, model);
            auto *row = new WorkspaceMCPNavigationRow(new WorkspaceMCPToolCallRow(call, detail),
                call.tool + QStringLiteral(", ") + detail);
            row->setObjectName(QStringLiteral("workspaceMCPToolCall-") + call.id);
            // The id is copied into the handler, because `call` refers to a local list that is
            // gone by the time of the click.
            connect(row, &QAbstractButton::clicked, this, [this, id = call.id] { openToolCall(id); });
            m_waitingRows->addWidget(row);
        }
    }
    m_waiting->setVisible(!lists.waiting.isEmpty());

    const bool progress = showsKeysProgress(model);
    m_progress->setVisible(progress);
    const auto keyLines = [&model](const QList<WorkspaceMCPTokenMetadata> &tokens) {
        QStringList lines;
        for (const WorkspaceMCPTokenMetadata &token : tokens) {
            // The status belongs to the line because the row's dot shows it: a key whose status
            // label changes gets a new row even if its title and subtitle stay the same.
            lines << token.id + u'\n' + keyTitle(token) + u'\n' + keyRowSubtitle(token, model.wyrleName(token.wyrleId))
                    + u'\n' + statusLabel(token);
        }
        return lines;
    };
    // Live and revoked keys share this row, so a revoked key opens its page as well.
    const auto keyRow = [this, &model](const WorkspaceMCPTokenMetadata &token) {
        const QString wyrleName = model.wyrleName(token.wyrleId);
        auto *row = new WorkspaceMCPNavigationRow(new WorkspaceMCPKeyRow(token, wyrleName),
            keyTitle(token) + QStringLiteral(", ") + keyRowSubtitle(token, wyrleName));
        row->setObjectName(QStringLiteral("workspaceMCPKey-") + token.id);
        connect(row, &QAbstractButton::clicked, this, [this, id = token.id] { openKey(id); });
        return row;
    };
    // Requires loaded tokens, so that an empty list isn't reported as "No live keys." before the
    // keys are known.
    const bool noLiveKeys = lists.live.isEmpty() && model.hasLoadedTokens();
    QStringList live = keyLines(lists.live);
    // Stands for the "No live keys." row in the comparison. Before loading, the lines are an empty
    // list and nothing is made; after a load without live keys they hold one entry, which differs,
    // and the row is added. The first live key replaces that entry and so removes the row.
    if (noLiveKeys)
        live << QString();
    if (std::exchange(m_liveShown, live) != live) {
        clearWorkspaceMCPRows(*m_liveRows);
        if (noLiveKeys) {
            QLabel *none = mcpText(tr("No live keys."));
            none->setObjectName(QStringLiteral("workspaceMCPNoLiveKeys"));
            mcpInk(*none, StoneColor::textSecondary);
            m_liveRows->addWidget(none);
        }
        for (const WorkspaceMCPTokenMetadata &token : lists.live)
            m_liveRows->addWidget(keyRow(token));
    }
    // The count is zero until there is a key or the "No live keys." row, which keeps an empty
    // section off the page.
    m_live->setVisible(!progress && m_liveRows->count() > 0);

    const QStringList revoked = keyLines(lists.revoked);
    // The rows are made even while the group is closed; opening it only shows them.
    if (std::exchange(m_revokedShown, revoked) != revoked) {
        clearWorkspaceMCPRows(*m_revokedRows);
        for (const WorkspaceMCPTokenMetadata &token : lists.revoked)
            m_revokedRows->addWidget(keyRow(token));
    }
    m_revokedToggle->setText(tr("Revoked (%1)").arg(lists.revoked.size()));
    m_revoked->setVisible(!progress && !lists.revoked.isEmpty());
}

void WorkspaceMCPManagementView::refreshAlert()
{
    const std::optional<QString> message = keysAlertMessage(*m_model);
    if (!message) {
        if (m_alert)
            m_alert->close();
        return;
    }
    // A second message replaces the text of the open box, so alerts never stack up.
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    // A page pushed over this one keeps the alert until it comes back.
    if (!isVisible())
        return;
    m_alert = new QMessageBox(QMessageBox::Warning, tr("Workspace MCP Keys"), *message, QMessageBox::Ok, this);
    m_alert->setObjectName(QStringLiteral("workspaceMCPKeysAlert"));
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // finished() follows every way of closing the box, Escape included. Without clearing the
    // messages here, the next showEvent() would raise the same alert again.
    connect(m_alert, &QMessageBox::finished, this, [this] { m_model->dismissMessages(); });
    // open() returns at once, so the model can go on changing while the alert is up, and the
    // QPointer turns null once the closed box is deleted.
    m_alert->open();
}

} // namespace quorell
