/*
 * Builds the whole page once from the model's account: status, two more sections when isSlack() is
 * true, where the account is used, and Disconnect. After that, clicks go to the model and its
 * changed signal names one field at a time, which refreshes the disconnect button, the reminders
 * switch or the list of answering wyrles; the sign-in button follows the sign-in flow's own
 * signal. Showing the page asks the model to load the answering wyrles and hiding it calls
 * hidden(). The disconnect question is a message box opened without blocking, so its answer also
 * returns by signal.
 */
#include "ui/connectedapps/ConnectedAccountDetailView.h"

#include "base/time/LocaleDateFormat.h"
#include "models/slack/SlackAnswers.h"
#include "ui/connectedapps/ConnectedAppDotView.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"

#include <QtCore/QLocale>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Plain text, so that a name holding "<b>" is shown as written and not read as markup. Wraps
// unless the caller turns that off, as the trailing values do.
QLabel *connectedAccountText(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

void connectedAccountInk(QLabel &label, StoneColor ink)
{
    // The lambda holds the label by reference, so the label has to live as long as the scheme is
    // followed.
    followColorScheme(label, [&label, ink](ColorScheme scheme) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, stoneColor(ink, scheme));
        label.setPalette(palette);
    });
}

// A labelled value: the label leading, the value trailing.
QWidget *connectedAccountValueRow(const QString &label, const QString &value, const QString &name)
{
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(connectedAccountText(label));
    layout->addStretch(1);
    QLabel *shown = connectedAccountText(value);
    // Gives the value a name of its own: the row "connectedAccountCanUse" holds
    // "connectedAccountCanUseValue".
    shown->setObjectName(name + QStringLiteral("Value"));
    shown->setWordWrap(false);
    connectedAccountInk(*shown, StoneColor::textSecondary);
    layout->addWidget(shown);
    return row;
}

} // namespace

ConnectedAccountDetailView::ConnectedAccountDetailView(ConnectedAccountDetailModel::Inputs inputs,
    const ConnectedAppsPageServices &services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectedAccountDetailView"));
    // When the model calls this, the page could be gone or covered by another: the weak pointer
    // covers the first case, and the current-page test keeps pop from taking off a different page.
    inputs.dismiss = [self = QPointer(this)] {
        SettingsSheet *sheet = self ? SettingsSheet::containing(self) : nullptr;
        if (sheet && sheet->currentPage() == self)
            sheet->pop();
    };
    m_model = new ConnectedAccountDetailModel(std::move(inputs), services.detail, this);
    const ConnectedApp &account = m_model->account();
    setWindowTitle(m_model->title());
    marksUncataloguedPush(*this);

    auto *form = new SettingsForm(this);
    buildStatusSection(*form->addSection());
    if (m_model->isSlack())
        buildSlackSections(*form);

    SettingsFormSection *usedIn =
        form->addSection(tr("Used in"), tr("To change the account a wyrle uses, open that wyrle's Connections."));
    const QStringList names = m_model->usedInNames();
    // The test is on the account's ids and not on names, which can be empty while there are ids;
    // such an account must not be called unused.
    if (account.usedIn.isEmpty()) {
        QLabel *none = connectedAccountText(tr("Not used in any wyrle"));
        none->setObjectName(QStringLiteral("connectedAccountUsedNowhere"));
        connectedAccountInk(*none, StoneColor::textSecondary);
        usedIn->addRow(none);
    }
    for (const QString &name : names) {
        QLabel *row = connectedAccountText(name);
        row->setObjectName(QStringLiteral("connectedAccountUsedIn"));
        usedIn->addRow(row);
    }
    // Every id unknown: a section without rows shows no empty box.

    SettingsFormSection *end = form->addSection();
    m_disconnect = ConnectedAppPhaseButton::make(tr("Disconnect"), ConnectedAppPhaseButton::Look::destructive, this);
    m_disconnect.button->setObjectName(QStringLiteral("connectedAccountDisconnect"));
    // tapDisconnect goes first: showConfirmation asks the model whether the question is due and
    // does nothing otherwise.
    connect(m_disconnect.button, &QAbstractButton::clicked, this, [this] {
        m_model->tapDisconnect();
        showConfirmation();
    });
    end->addRow(m_disconnect.button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    presentSignInProblems(m_model->signIn(), services.makeTokenSheet, *this);
    // The list widget is made for Slack accounts only, and refreshAnsweringWyrles uses it
    // unchecked, so that test is made here; refreshTaskReminders makes its own.
    connect(m_model, &ConnectedAccountDetailModel::changed, this, [this](ConnectedAccountDetailModel::Field field) {
        if (field == ConnectedAccountDetailModel::Field::disconnectPhase)
            m_disconnect.setPhase(m_model->disconnectPhase());
        else if (field == ConnectedAccountDetailModel::Field::taskReminders)
            refreshTaskReminders();
        else if (field == ConnectedAccountDetailModel::Field::answeringWyrles && m_answerList)
            refreshAnsweringWyrles();
    });
}

// The rows show the account as it was when the page was built; afterwards just the sign-in
// button's phase changes. m_signIn is filled only for an account that isn't connected.
void ConnectedAccountDetailView::buildStatusSection(SettingsFormSection &section)
{
    const ConnectedApp &account = m_model->account();
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("connectedAccountStatus"));
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(0, 4, 0, 4);
    statusLayout->addWidget(connectedAccountText(tr("Status")));
    statusLayout->addStretch(1);
    auto *dot = new QWidget;
    // One label serves both the dot and the text beside it, so the two cannot differ.
    const ConnectedAppDot state{.broken = !account.isConnected(), .label = accountStatusText(account)};
    replaceConnectedAppDot(*dot, state);
    statusLayout->addWidget(dot, 0, Qt::AlignVCenter);
    statusLayout->addSpacing(4);
    QLabel *text = connectedAccountText(state.label);
    text->setObjectName(QStringLiteral("connectedAccountStatusText"));
    text->setWordWrap(false);
    connectedAccountInk(*text, account.isConnected() ? StoneColor::text : StoneColor::error);
    statusLayout->addWidget(text);
    section.addRow(status);

    if (!account.isConnected()) {
        m_signIn =
            ConnectedAppPhaseButton::make(accountSignInTitle(account), ConnectedAppPhaseButton::Look::bordered, this);
        m_signIn.button->setObjectName(QStringLiteral("connectedAccountSignIn"));
        connect(m_signIn.button, &QAbstractButton::clicked, m_model, &ConnectedAccountDetailModel::signInAgain);
        connect(&m_model->signIn(), &ConnectedAppSignInFlow::changed, this,
            [this] { m_signIn.setPhase(m_model->signIn().phase()); });
        section.addRow(m_signIn.button);
    }
    section.addRow(connectedAccountValueRow(tr("Can use"), accountCanUse(m_model->app(), account),
        QStringLiteral("connectedAccountCanUse")));
    if (const std::optional<QString> footer = accountStatusFooter(m_model->app(), account))
        section.setFooter(*footer);
    if (section.footerLabel())
        section.footerLabel()->setObjectName(QStringLiteral("connectedAccountStatusFooter"));
}

void ConnectedAccountDetailView::buildSlackSections(QWidget &formWidget)
{
    // The caller must pass a SettingsForm: the cast is not checked.
    auto &form = static_cast<SettingsForm &>(formWidget);
    m_answers = form.addSection(tr("Answers from Slack"),
        tr("Turn answers on or off in each wyrle's Connections. Disconnecting turns them off in every wyrle."));
    m_answerList = new QWidget;
    m_answerList->setObjectName(QStringLiteral("slackAnsweringWyrles"));
    auto *answerLayout = new QVBoxLayout(m_answerList);
    answerLayout->setContentsMargins(0, 0, 0, 0);
    m_answers->addRow(m_answerList);
    refreshAnsweringWyrles();

    m_reminders = form.addSection(tr("Task Reminders"));
    m_taskReminders = new QCheckBox(tr("Send task reminders here too"));
    m_taskReminders->setObjectName(QStringLiteral("slackTaskReminders"));
    connect(m_taskReminders, &QCheckBox::clicked, m_model, &ConnectedAccountDetailModel::setTaskReminders);
    m_reminders->addRow(m_taskReminders);
    auto *footer = new QWidget;
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(12, 0, 12, 0);
    footerLayout->setSpacing(4);
    QLabel *explanation =
        connectedAccountText(tr("Each reminder you set on a task also comes as a direct message from the "
                                "Quorell app in this Slack workspace, with the task's title and a link to it."));
    explanation->setFont(appFootnote(this));
    connectedAccountInk(*explanation, StoneColor::textTertiary);
    m_remindersFailed = connectedAccountText(ConnectedAccountDetailModel::taskRemindersFailedText);
    m_remindersFailed->setObjectName(QStringLiteral("slackTaskRemindersFailed"));
    m_remindersFailed->setFont(appFootnote(this));
    connectedAccountInk(*m_remindersFailed, StoneColor::error);
    footerLayout->addWidget(explanation);
    footerLayout->addWidget(m_remindersFailed);
    // The footer is a widget of two labels, so it goes straight into the section's layout, below
    // the switch. The cast relies on the section being laid out by a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_reminders->layout())->addWidget(footer);
    // Comes last because it also sets the visibility of m_remindersFailed, which must exist and
    // have its parent by then.
    refreshTaskReminders();
}

// Empties the list and builds it again in one of four forms: rows, or a sentence when the loaded
// list is empty; a retry button when there is no list and loading failed; otherwise a spinner. A
// list the model still holds wins over a failed load.
void ConnectedAccountDetailView::refreshAnsweringWyrles()
{
    auto *layout = static_cast<QVBoxLayout *>(m_answerList->layout());
    // takeAt hands over the layout item, and deleting that leaves its widget alive, so both are
    // released here. The widget goes by deleteLater, as the retry button may still be handling the
    // click that led here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const std::optional<QList<SlackAnsweringWyrle>> list = m_model->answeringWyrles();
    if (list) {
        if (list->isEmpty()) {
            QLabel *none = connectedAccountText(tr("No wyrle answers your Slack questions"));
            connectedAccountInk(*none, StoneColor::textSecondary);
            layout->addWidget(none);
        }
        const QLocale locale;
        for (const SlackAnsweringWyrle &wyrle : *list) {
            // The day is the person's local one: an expiry at 23:30 UTC on 4 March counts as 5
            // March two hours east of UTC, where it is 01:30.
            const QString until =
                locale.toString(wyrle.expiresAt.toLocalTime().date(), dayMonthFormat(locale, u"MMM", true));
            layout->addWidget(connectedAccountValueRow(wyrle.wyrleName,
                wyrle.agentName.value_or(tr("No agent")) + tr(" \u00B7 Until ") + until,
                QStringLiteral("slackAnsweringWyrle")));
        }
        return;
    }
    if (m_model->answeringLoadFailed()) {
        auto *retry = new QPushButton(tr("Couldn't load. Try Again"));
        retry->setObjectName(QStringLiteral("slackAnsweringRetry"));
        retry->setAutoDefault(false);
        connect(retry, &QPushButton::clicked, m_model, &ConnectedAccountDetailModel::loadAnsweringWyrles);
        layout->addWidget(retry, 0, Qt::AlignLeft);
        return;
    }
    layout->addWidget(new SmallSpinner, 0, Qt::AlignLeft);
}

void ConnectedAccountDetailView::refreshTaskReminders()
{
    if (!m_taskReminders)
        return;
    // Holds back the box's signals while it takes the model's value, so that following the model
    // doesn't look like a change by the person.
    const QSignalBlocker blocker(m_taskReminders);
    m_taskReminders->setChecked(m_model->taskReminders());
    m_taskReminders->setEnabled(m_model->taskRemindersEnabled());
    m_remindersFailed->setVisible(m_model->taskRemindersFailed());
}

void ConnectedAccountDetailView::showConfirmation()
{
    // m_confirmation clears itself when the box is deleted, so a second question is not opened
    // while the first is there.
    if (!m_model->showsDisconnectConfirmation() || m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("connectedAccountDisconnectConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const QString title = disconnectConfirmationTitle(m_model->account());
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(m_model->confirmationMessage());
    QPushButton *confirm = box->addButton(tr("Disconnect"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("connectedAccountDisconnectConfirm"));
    // Cancel is the default, so Enter alone doesn't disconnect.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, m_model, [this, confirm](QAbstractButton *button) {
        if (button == confirm)
            m_model->confirmDisconnect();
    });
    // Runs however the box is closed, Escape included. The model is the context of both
    // connections, so neither lambda calls it after its destruction.
    connect(box, &QDialog::finished, m_model, [this, box] {
        box->deleteLater();
        m_model->confirmationClosed();
    });
    m_confirmation = box;
    // open() returns at once; the answer comes through the two connections above.
    box->open();
}

void ConnectedAccountDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Asked on each show, so coming back to the page asks again.
    m_model->loadAnsweringWyrles();
}

void ConnectedAccountDetailView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model->hidden();
}

} // namespace quorell
