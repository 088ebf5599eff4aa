/*
 * Shows the page model as a scrolling page of people and agents, and opens its form and delete
 * question as dialogs. Control runs in a circle: clicks call the model, the model emits changed
 * with a field, and the matching sync or present method reads the new state back. The sync methods
 * update widgets in place, while the present methods turn the state into an optional key, where no
 * key means no dialog. Dialogs report back to the model when they are shown, finished, confirmed
 * or closed, and the view does not change the model's state by itself.
 */
#include "ui/agents/WyrleAgentsView.h"

#include "ui/agents/AddAgentRow.h"
#include "ui/agents/AgentListRow.h"
#include "ui/agents/AgentsPeopleRow.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/shell/VisitWhenShown.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/agents/WyrleAgentsPageModel.h"
#include "viewmodels/workspace/WyrlePeopleModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int agentsPageColumnWidth = 780;
constexpr int agentsPageInset = 32;

// Plain text, so markup in a text such as the model's message appears as typed characters.
QLabel *agentsPageLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// The column the header, the agents and the message share: at most 780
// wide, 32 in from each side, centred.
QWidget *agentsPageColumn(QWidget *content, QWidget *parent)
{
    // The band takes the full width and the content what the insets leave, up to its maximum. A
    // band 900 wide leaves 836, so the content gets 780; a band 600 wide leaves 536, and the
    // content gets all of it.
    auto *band = new QWidget(parent);
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(agentsPageInset, 0, agentsPageInset, 0);
    content->setParent(band);
    content->setMaximumWidth(agentsPageColumnWidth);
    layout->addWidget(content, 1);
    return band;
}

} // namespace

WyrleAgentsView::WyrleAgentsView(WyrleAgentsPageModel *model, Services services, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_scroll(new QScrollArea(this))
    , m_form(std::make_unique<PresentedDialog>())
    , m_deleteQuestion(std::make_unique<PresentedDialog>())
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("WyrleAgentsView"));
    // The view becomes the model's parent and so deletes it. The dialogs are parented to window(),
    // which can outlive this view, so their callbacks hold the model in a QPointer and do nothing
    // once it is gone.
    m_model->setParent(this);
    setWindowTitle(m_model->navigationTitle());
    setAutoFillBackground(true);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("agentsPageContent"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(0);

    auto *header = new QWidget;
    auto *headerLines = new QVBoxLayout(header);
    headerLines->setContentsMargins(0, 0, 0, 12);
    headerLines->setSpacing(8);
    m_title = agentsPageLabel(appLargeTitleBold(this), header);
    m_title->setText(QStringLiteral("Agents"));
    markAsAccessibleHeading(*m_title);
    m_title->setVisible(!m_services.compact);
    m_subtitle = agentsPageLabel(appBody(this), header);
    m_subtitle->setText(QStringLiteral("Each agent answers with its own model and instructions."));
    m_subtitle->setWordWrap(true);
    headerLines->addWidget(m_title);
    headerLines->addWidget(m_subtitle);
    column->addWidget(agentsPageColumn(header, page));

    // The People area spans the list's width on the surface colour.
    m_people = new QWidget(page);
    m_people->setObjectName(QStringLiteral("agentsPeopleArea"));
    m_people->setAutoFillBackground(true);
    m_peopleRows = new QVBoxLayout(m_people);
    m_peopleRows->setContentsMargins(16, 4, 16, 4);
    m_peopleRows->setSpacing(0);
    auto *invite = new AgentsPeopleRow({.symbol = QStringLiteral("person.badge.plus"),
                                           .title = QStringLiteral("Invite another human"),
                                           .caption = QStringLiteral("Collaborators join through Activity")},
        m_people);
    invite->setObjectName(QStringLiteral("agentsInvitePeople"));
    connect(invite, &QAbstractButton::clicked, m_model, &WyrleAgentsPageModel::openPeople);
    m_peopleRows->addWidget(invite);
    m_peopleHeader = agentsPageLabel(appHeadline(this), m_people);
    m_peopleHeader->setText(QStringLiteral("People"));
    m_peopleHeader->setContentsMargins(8, 12, 8, 4);
    markAsAccessibleHeading(*m_peopleHeader);
    // Shown once there is someone else to list.
    m_peopleHeader->hide();
    // The invitation and this header must stay items 0 and 1 of the layout: syncPeople deletes
    // from index 2 on.
    m_peopleRows->addWidget(m_peopleHeader);
    // Decided here at construction; syncPeople changes what is inside the area, not whether it
    // shows.
    m_people->setVisible(m_model->isShared());
    column->addWidget(m_people);

    auto *agents = new QWidget;
    auto *agentLines = new QVBoxLayout(agents);
    agentLines->setContentsMargins(0, 0, 0, 0);
    agentLines->setSpacing(0);
    m_addRow = new AddAgentRow(agents);
    m_addRow->setObjectName(QStringLiteral("agentsAddAgent"));
    connect(m_addRow, &QAbstractButton::clicked, m_model, &WyrleAgentsPageModel::startAdding);
    agentLines->addWidget(m_addRow);
    // The agents have a layout of their own, so syncRoles can empty it without touching the add
    // row above or the message below.
    m_agentRows = new QVBoxLayout;
    m_agentRows->setSpacing(0);
    agentLines->addLayout(m_agentRows);
    m_message = agentsPageLabel(appFootnote(this), agents);
    m_message->setObjectName(QStringLiteral("agentsPageMessage"));
    m_message->setWordWrap(true);
    m_message->setContentsMargins(8, 8, 8, 8);
    agentLines->addWidget(m_message);
    column->addWidget(agentsPageColumn(agents, page));
    column->addStretch(1);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // A page of controls: Tab goes to them, not to the page.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The page follows the viewport's width, so the wrapped texts reflow when the window is
    // resized.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    m_scroll->setWidget(page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

    // The first fill is done by hand, as the model may hold its state before anything is
    // connected. syncRoles also sets the model lines, so syncModelLines is not needed here.
    applyColors();
    syncRoles();
    syncPeople();
    syncMessage();
    connect(m_model, &WyrleAgentsPageModel::changed, this, [this](WyrleAgentsPageModel::Field field) {
        using F = WyrleAgentsPageModel::Field;
        switch (field) {
        case F::roles:
            syncRoles();
            break;
        case F::choices:
            syncModelLines();
            break;
        case F::members:
            syncPeople();
            break;
        case F::loadFailed:
        case F::deleteFailed:
            syncMessage();
            break;
        case F::adding:
        case F::editing:
            presentForm();
            break;
        case F::askingDelete:
            presentDeleteQuestion();
            break;
        // Nothing on this page is drawn from these ids, so their change needs no update.
        case F::deletingIds:
            break;
        }
    });
    // The model may already be adding or editing when the view is made, and no signal would follow
    // for that.
    presentForm();
}

// Defined where PresentedDialog is a complete type, which the unique_ptr members need to delete
// it.
WyrleAgentsView::~WyrleAgentsView() = default;

// Read from the layout, so the rows come in the order they are shown; an item that is not an agent
// row is skipped.
QList<AgentListRow *> WyrleAgentsView::agentRows() const
{
    QList<AgentListRow *> rows;
    for (int index = 0; index < m_agentRows->count(); ++index) {
        if (auto *row = qobject_cast<AgentListRow *>(m_agentRows->itemAt(index)->widget()))
            rows.append(row);
    }
    return rows;
}

QDialog *WyrleAgentsView::formSheet() const
{
    return m_form->dialog();
}

QDialog *WyrleAgentsView::deleteQuestion() const
{
    return m_deleteQuestion->dialog();
}

// Kept in the colours of each appearance as it changes.
void WyrleAgentsView::applyColors()
{
    setStoneRole(*this, QPalette::Window, StoneColor::background);
    setStoneRole(*m_people, QPalette::Window, StoneColor::surface);
    inkWithStone(*m_title, StoneColor::text);
    inkWithStone(*m_subtitle, StoneColor::textTertiary);
    inkWithStone(*m_peopleHeader, StoneColor::textSecondary);
    inkWithStone(*m_message, StoneColor::error);
}

// Matches the rows to the model's roles in two passes: first reuse or create a row for each id,
// then lay them out afresh. With rows for a and b and the roles b and c, b is updated, c is
// created and a is deleted.
void WyrleAgentsView::syncRoles()
{
    // Rows are kept by role id, so the row under the pointer stays the same widget.
    QHash<QString, AgentListRow *> kept;
    const QList<Role> &roles = m_model->roles();
    for (const Role &role : roles) {
        // The first role with an id wins. Without this check a repeated id would find its row
        // already taken, build a second one and overwrite the first in kept, leaving that widget
        // with no owner.
        if (kept.contains(role.id))
            continue;
        AgentListRow *row = m_rowsById.take(role.id);
        if (row) {
            row->setRole(role, m_model->modelLine(role));
        } else {
            // Made without a parent; adding it to the layout further down gives it one.
            row = new AgentListRow(role, m_model->modelLine(role));
            row->setObjectName(QStringLiteral("agentRow-") + role.id);
            const QString roleId = role.id;
            // A row lives on while its role changes, so the role is looked up by id at the click
            // rather than captured. If it has gone from the model, the click does nothing.
            const auto current = [this, roleId]() -> std::optional<Role> {
                for (const Role &shown : m_model->roles()) {
                    if (shown.id == roleId)
                        return shown;
                }
                return std::nullopt;
            };
            const auto edit = [this, current] {
                if (const std::optional<Role> role = current())
                    m_model->startEditing(*role);
            };
            connect(row, &QAbstractButton::clicked, this, edit);
            connect(row, &AgentListRow::editRequested, this, edit);
            connect(row, &AgentListRow::deleteRequested, this, [this, current] {
                if (const std::optional<Role> role = current())
                    m_model->askDelete(*role);
            });
        }
        kept.insert(role.id, row);
    }
    // The loop took out the rows still wanted, so what is left belongs to roles that are gone.
    qDeleteAll(m_rowsById);
    m_rowsById = kept;
    // Deletes the layout items, not the row widgets they point to. Emptying the layout lets the
    // rows follow a changed order of roles.
    while (QLayoutItem *item = m_agentRows->takeAt(0))
        delete item;
    // Repeated ids are skipped here as well: the roles a, b, a give the rows a, b.
    QSet<QString> placed;
    for (const Role &role : roles) {
        if (placed.contains(role.id))
            continue;
        placed.insert(role.id);
        m_agentRows->addWidget(m_rowsById.value(role.id));
    }
}

void WyrleAgentsView::syncModelLines()
{
    // Each row gets its own role back, so only its model line changes.
    for (AgentListRow *row : agentRows())
        row->setRole(row->role(), m_model->modelLine(row->role()));
}

void WyrleAgentsView::syncPeople()
{
    const QList<WyrleMember> others = m_model->otherMembers();
    // Unchanged members keep their rows, along with any hover or focus on them. On a first call
    // with nobody else the lists are both empty, and the header stays hidden as the constructor
    // left it.
    if (others == m_shownMembers)
        return;
    m_shownMembers = others;
    // Everything after the invitation link and the header is a member's row.
    while (m_peopleRows->count() > 2) {
        // Taking an item moves the next one down to index 2, so the index stays fixed: with three
        // members the count goes from 5 to 2. The item does not own its widget, so the two are
        // deleted separately, the widget first while the item can still name it.
        QLayoutItem *item = m_peopleRows->takeAt(2);
        delete item->widget();
        delete item;
    }
    m_peopleHeader->setVisible(!others.isEmpty());
    for (const WyrleMember &member : others) {
        auto *row = new AgentsPeopleRow({.symbol = QStringLiteral("person.circle.fill"),
                                            .symbolSize = 24,
                                            .title = member.displayName(),
                                            .caption = WyrlePeopleModel::roleLabel(member.role),
                                            .trailingSymbol = QStringLiteral("bubble.left.and.bubble.right")},
            m_people);
        row->setObjectName(QStringLiteral("agentsMember-") + member.userId);
        // The member is captured by value; that copy stays current because a different list of
        // members rebuilds the rows.
        connect(row, &QAbstractButton::clicked, m_model, [model = m_model, member] { model->startThread(member); });
        m_peopleRows->addWidget(row);
    }
}

// Serves both kinds of failure. With no message the label is hidden, so its margins take no room
// under the agents.
void WyrleAgentsView::syncMessage()
{
    const std::optional<QString> message = m_model->message();
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
}

void WyrleAgentsView::presentForm()
{
    // Adding goes before editing if both are set; with neither, mode and key stay empty.
    std::optional<AgentFormMode> mode;
    if (m_model->adding())
        mode = AgentFormMode::add(m_model->wyrle().id);
    else if (const std::optional<Role> &editing = m_model->editing())
        mode = AgentFormMode::edit(editing->id);
    // The prefix keeps the two forms apart even if a wyrle and a role share an id: 42 gives
    // "add:42" or "edit:42".
    const std::optional<QString> key = mode
        ? std::optional(QString(mode->isAdd() ? QStringLiteral("add:") : QStringLiteral("edit:")) + mode->id)
        : std::nullopt;
    // The builder reads *mode, which has a value exactly when key has one. Whether the form adds
    // is stored now, so its closing is reported to the right method even if the model's state has
    // moved on by then.
    m_form->present(
        key, [this, mode] { return makeFormSheet(*mode); },
        [model = QPointer(m_model), adds = mode && mode->isAdd()] {
            if (!model)
                return;
            if (adds)
                model->addFormClosed();
            else
                model->editFormClosed();
        });
}

QDialog *WyrleAgentsView::makeFormSheet(const AgentFormMode &mode)
{
    QDialog *sheet = m_services.makeForm({.mode = mode,
                                             .onFinished =
                                                 [model = QPointer(m_model)] {
                                                     if (model)
                                                         model->formFinished();
                                                 }},
        window());
    // makeForm may return null, and that is passed on as it is. Modality has to be set before the
    // sheet is shown, and it blocks only the window the sheet belongs to, not the whole
    // application.
    if (sheet) {
        sheet->setWindowModality(Qt::WindowModal);
        visitWhenShown(*sheet, [model = QPointer(m_model)] {
            if (model)
                model->formShown();
        });
    }
    return sheet;
}

void WyrleAgentsView::presentDeleteQuestion()
{
    // Both the question and an attempt are needed for a key. The attempt's id is the key, so a
    // question about another attempt is told apart from the one on screen.
    const std::optional<QString> key = m_model->askingDelete() && m_model->deleteAttempt()
        ? std::optional(m_model->deleteAttempt()->id)
        : std::nullopt;
    m_deleteQuestion->present(
        key, [this] { return makeDeleteQuestion(); },
        [model = QPointer(m_model)] {
            if (model)
                model->deleteQuestionClosed();
        });
}

QDialog *WyrleAgentsView::makeDeleteQuestion()
{
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("agentDeleteQuestion"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(m_model->deleteTitle());
    setPlainMessageBoxText(*box, m_model->deleteTitle(), m_model->deleteMessage());
    auto *remove = new DestructiveButton(QStringLiteral("Delete"), 6, box);
    remove->setObjectName(QStringLiteral("agentDeleteConfirm"));
    // The box takes over the button; the role places it among the others and does not make it the
    // default.
    box->addButton(remove, QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // Enter cancels, so a deletion needs a deliberate choice.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, box, [model = QPointer(m_model), remove](QAbstractButton *button) {
        // Only the Delete button confirms. Cancel and Escape do nothing here, and their closing
        // reaches the model through deleteQuestionClosed.
        if (model && button == remove)
            model->deleteConfirmed();
    });
    return box;
}

} // namespace quorell
