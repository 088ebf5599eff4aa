/*
 * Shows a wyrle's members, its pending invites and a form to invite someone, in one scrolling
 * page. The constructor builds the fixed frame; showMembers() and showInvites() empty and refill
 * their row columns when their own field changes, and showState() brings the rest in line after
 * every change. What the user enters goes straight to the model and is written back from there, so
 * the model holds the form's state. Coming back to the application asks the model to refresh.
 */
#include "ui/workspace/WyrlePeopleView.h"

#include "ui/design/IconBadge.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneFill.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/workspace/InviteSendButton.h"
#include "ui/workspace/RoundedLineEdit.h"
#include "ui/workspace/SegmentedPicker.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>

namespace quorell {

namespace {

constexpr int kPeoplePanelRadius = 16;

QLabel *peopleLabel(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    return screenLabel(text, font, ink, Qt::AlignLeft, parent);
}

// A titled section: its title, then a panel whose column the caller fills.
QVBoxLayout *addPeopleSection(QVBoxLayout &page, QWidget &section, const QString &title, int padding)
{
    auto *column = new QVBoxLayout(&section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(peopleLabel(title, appSubheadlineMedium(&section), StoneColor::textTertiary, &section));
    // The caller gets only the inner column back; the widget that rows must be children of is that
    // column's parentWidget().
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    // Without padding the rows touch, as peopleRow() brings its own margins and dividers separate
    // them. With padding, as for the form, the parts stand 16 apart.
    rows->setSpacing(padding == 0 ? 0 : 16);
    column->addWidget(new Panel(content, padding, kPeoplePanelRadius, &section));
    page.addWidget(&section);
    return rows;
}

// One row of a panel: 16 all round, 16 between its parts.
QHBoxLayout *peopleRow(QWidget &row)
{
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    return layout;
}

QWidget *peopleDivider(QWidget *parent)
{
    auto *divider = new StoneFill(StoneColor::border, parent);
    divider->setFixedHeight(1);
    return divider;
}

// Takes the rows out; they go once the event loop is back.
void clearPeopleRows(QVBoxLayout &rows)
{
    // takeAt() hands over the layout item but not its widget, so the two are deleted separately.
    // The widget is hidden at once, so that it does not show beside the new rows, and deleted
    // later because it may hold the button whose click led here.
    while (QLayoutItem *item = rows.takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

WyrlePeopleView::WyrlePeopleView(WyrlePeopleModel::Dependencies dependencies, const Wyrle &wyrle, QWidget *parent)
    : QWidget(parent)
    , m_model(new WyrlePeopleModel(std::move(dependencies), wyrle, this))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("WyrlePeopleView"));
    setWindowTitle(QStringLiteral("People"));
    // The page background under everything, however tall the window.
    auto *content = new StoneFill(StoneColor::background);
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(24);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    header->addWidget(peopleLabel(wyrle.name, appHeadline(this), StoneColor::text, content));
    header->addWidget(peopleLabel(
        QStringLiteral("Invite another human to collaborate in this shared wyrle. Agents stay separate under Roles."),
        appBody(this), StoneColor::textTertiary, content));
    page->addLayout(header);

    m_progress = new SmallSpinner(content);
    m_progress->setAccessibleName(QStringLiteral("Loading people"));
    page->addWidget(m_progress, 0, Qt::AlignHCenter);

    m_sections = new QWidget(content);
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(24);
    m_memberRows = addPeopleSection(*sections, *new QWidget(m_sections), QStringLiteral("Members"), 0);
    m_pendingSection = new QWidget(m_sections);
    m_inviteRows = addPeopleSection(*sections, *m_pendingSection, QStringLiteral("Pending invites"), 0);
    QVBoxLayout *form = addPeopleSection(*sections, *new QWidget(m_sections), QStringLiteral("Invite"), 16);
    QWidget *formArea = form->parentWidget();
    form->addWidget(peopleLabel(QStringLiteral("They will receive the invitation by email and in Activity."),
        appCaption(this), StoneColor::textTertiary, formArea));
    // The hint is read once, as the page is built; an empty one leaves no line behind.
    if (const QString hint = m_model->devSlotHint(); !hint.isEmpty())
        form->addWidget(peopleLabel(hint, appCaption(this), StoneColor::textTertiary, formArea));
    m_email = new RoundedLineEdit(formArea);
    m_email->setPlaceholderText(QStringLiteral("name@example.com"));
    m_email->setAccessibleName(QStringLiteral("Email address"));
    m_email->setFont(appBody(this));
    form->addWidget(m_email);
    // Typing reaches the model at once, and the model's answer can come back through showState()
    // while the user is still typing. The comparison there keeps the field from being written
    // again.
    connect(m_email, &QLineEdit::textChanged, m_model, &WyrlePeopleModel::setInviteEmail);
    m_role = new SegmentedPicker(QStringLiteral("Role"),
        {{QStringLiteral("Member"), QStringLiteral("member")}, {QStringLiteral("Admin"), QStringLiteral("admin")}},
        formArea);
    form->addWidget(m_role);
    connect(m_role, &SegmentedPicker::picked, m_model, &WyrlePeopleModel::setInviteRole);
    m_send = new InviteSendButton(formArea);
    form->addWidget(m_send);
    connect(m_send, &QAbstractButton::clicked, m_model, &WyrlePeopleModel::sendInvite);
    page->addWidget(m_sections);

    // The error line belongs to the page and not to m_sections, so a failure can be read even
    // while the sections are hidden.
    m_error = peopleLabel(QString(), appFootnote(this), StoneColor::error, content);
    m_error->setObjectName(QStringLiteral("people-error"));
    page->addWidget(m_error);
    page->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    // Rows are rebuilt only for their own field, while showState() runs for every field. Typing an
    // address therefore does not rebuild the lists.
    connect(m_model, &WyrlePeopleModel::changed, this, [this](WyrlePeopleModel::Field field) {
        using enum WyrlePeopleModel::Field;
        if (field == members)
            showMembers();
        else if (field == invites)
            showInvites();
        showState();
    });
    // The application object outlives the page; naming the page as the context ends the connection
    // when the page is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->refresh();
    });
    // The first showing is made by hand and has to follow the building of the form, because
    // showState() touches the form's widgets and the error line.
    showMembers();
    showInvites();
    showState();
}

void WyrlePeopleView::showMembers()
{
    // The list is rebuilt from scratch, so the old rows and dividers go first.
    clearPeopleRows(*m_memberRows);
    const QList<WyrleMember> &members = m_model->members();
    QWidget *area = m_memberRows->parentWidget();
    for (const WyrleMember &member : members) {
        auto *row = new QWidget(area);
        QHBoxLayout *layout = peopleRow(*row);
        layout->addWidget(new IconBadge(QStringLiteral("person.fill"), 32, stoneColor(StoneColor::textTertiary), row),
            0, Qt::AlignVCenter);
        auto *names = new QVBoxLayout;
        names->setSpacing(4);
        names->addStretch(1);
        const QString name = member.displayName();
        names->addWidget(peopleLabel(name, appBody(this), StoneColor::text, row));
        // The address gets a line of its own only if it differs from the name above it; a member
        // whose display name is the address has it shown once.
        if (member.email && *member.email != name)
            names->addWidget(peopleLabel(*member.email, appCaption(this), StoneColor::textTertiary, row));
        names->addStretch(1);
        layout->addLayout(names, 1);
        QLabel *role =
            peopleLabel(WyrlePeopleModel::roleLabel(member.role), appCaption(this), StoneColor::textSecondary, row);
        role->setWordWrap(false);
        layout->addWidget(role, 0, Qt::AlignVCenter);
        m_memberRows->addWidget(row);
        // A divider follows each row but the last, so three members get two. The last row is told
        // by its user id, which relies on the ids being unique in the list.
        if (member.userId != members.constLast().userId)
            m_memberRows->addWidget(peopleDivider(area));
    }
}

void WyrlePeopleView::showInvites()
{
    clearPeopleRows(*m_inviteRows);
    const QList<WyrleInvite> pending = m_model->pendingInvites();
    QWidget *area = m_inviteRows->parentWidget();
    for (const WyrleInvite &invite : pending) {
        auto *row = new QWidget(area);
        QHBoxLayout *layout = peopleRow(*row);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(4);
        // An invite without an address still gets a row, under a general name, so that it can be
        // revoked.
        lines->addWidget(peopleLabel(invite.inviteeEmail.value_or(QStringLiteral("Invited member")), appBody(this),
            StoneColor::text, row));
        lines->addWidget(peopleLabel(WyrlePeopleModel::inviteRoleLine(invite.role), appCaption(this),
            StoneColor::textTertiary, row));
        layout->addLayout(lines, 1);
        auto *revoke = new PlainTextButton(QStringLiteral("Revoke"), {.ink = StoneColor::error}, row);
        revoke->setFont(appCaption(this));
        // The invite is captured by copy, because the list it comes from ends with this method
        // while the button lives on.
        connect(revoke, &QAbstractButton::clicked, m_model, [this, invite] { m_model->revoke(invite); });
        layout->addWidget(revoke, 0, Qt::AlignVCenter);
        m_inviteRows->addWidget(row);
        // Dividers work as in showMembers(), with the invite's id marking the last row.
        if (invite.id != pending.constLast().id)
            m_inviteRows->addWidget(peopleDivider(area));
    }
}

void WyrlePeopleView::showState()
{
    const WyrlePeopleModel &model = *m_model;
    // The spinner takes the place of the sections only while there are no members to show. A
    // refresh with members already listed leaves the page as it is, form included.
    const bool waiting = model.isLoading() && model.members().isEmpty();
    m_progress->setVisible(waiting);
    m_sections->setVisible(!waiting);
    m_pendingSection->setVisible(!model.pendingInvites().isEmpty());
    // Setting the text of a QLineEdit moves the cursor to the end and clears the undo history, so
    // it is written only when the model's value differs, for instance when the model has emptied
    // it.
    if (m_email->text() != model.inviteEmail())
        m_email->setText(model.inviteEmail());
    m_role->setValue(model.inviteRole());
    // The filled look follows whether there is any text, while enabling follows the model's own
    // check. The two can differ: an address the model does not accept yet gives a filled button
    // that cannot be pressed.
    m_send->setFilled(!model.inviteEmail().isEmpty());
    m_send->setSending(model.isSendingInvite());
    m_send->setEnabled(model.canSendInvite());
    // Without a message the text is emptied as well as hidden, so an old error does not linger in
    // the label.
    m_error->setText(model.errorMessage().value_or(QString()));
    m_error->setVisible(model.errorMessage().has_value());
}

} // namespace quorell
