/*
 * Puts two pages in one dialog, the form and the sent confirmation, and shows one of them at a
 * time depending on whether the model holds a sent proposal. Input flows one way: widgets call
 * setters on ProposalComposerModel, its changed signal runs refresh, and refresh writes the
 * model's state back into the widgets. That write-back must not look like user input, so it relies
 * on quiet setters, blocked signals and signals that fire for the person alone. The constructor
 * builds both pages before its first refresh, because refresh touches widgets from each. Showing
 * and hiding the dialog is reported to the model.
 */
#include "ui/proposals/ProposalComposerSheet.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneFill.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/proposals/ProposalField.h"
#include "ui/proposals/ProposalFormSheet.h"
#include "ui/proposals/ProposalResponsibilityEditor.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// The size wanted for the confirmation; refresh may narrow it to fit the parent window.
constexpr QSize kProposalConfirmationSize{420, 300};
constexpr int kProposalToggleHeight = 44;

// A busy indicator with its words beside it.
QWidget *proposalProgressRow(const QString &text, QWidget &parent)
{
    // The row belongs to parent, but the caller still has to put it in a layout and decide when it
    // shows.
    auto *row = new QWidget(&parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *spinner = new SmallSpinner(row);
    inkForeground(*spinner, StoneColor::textSecondary);
    // The spinner has no words of its own, so it carries the row's text as its name for screen
    // readers.
    spinner->setAccessibleName(text);
    line->addWidget(spinner);
    line->addWidget(screenLabel(text, appFootnote(&parent), StoneColor::textSecondary, Qt::AlignLeft, row), 1);
    return row;
}

} // namespace

ProposalComposerSheet::ProposalComposerSheet(ProposalComposerModel::Dependencies dependencies,
    ProposalComposerModel::Inputs inputs, QWidget *parent)
    : QDialog(parent)
    , m_model(new ProposalComposerModel(std::move(dependencies), std::move(inputs), this))
{
    setObjectName(QStringLiteral("ProposalComposerSheet"));
    setWindowTitle(QStringLiteral("Share as Proposal"));
    setWindowModality(Qt::WindowModal);
    fillWithStone(*this, StoneColor::surface);

    auto *sheet = new QVBoxLayout(this);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->setSpacing(0);
    sheet->addWidget(makeForm());
    sheet->addWidget(makeConfirmation());

    connect(m_model, &ProposalComposerModel::changed, this, &ProposalComposerSheet::refresh);
    connect(m_model, &ProposalComposerModel::dismissRequested, this, &QDialog::accept);
    // The first refresh chooses the page, sets the dialog's size and hides the lines that have
    // nothing to say yet. It has to follow both make calls, since it uses widgets they create.
    refresh();
}

QWidget *ProposalComposerSheet::makeForm()
{
    m_form = new ProposalFormSheet(QStringLiteral("Share as Proposal"), QStringLiteral("Send"), this);
    connect(m_form, &ProposalFormSheet::confirmed, m_model, &ProposalComposerModel::send);
    // Everything the person can edit sits in this one widget, so refresh locks it all with a
    // single setEnabled while sending. The footer is outside it: Cancel stays usable, and Send
    // follows setCanConfirm.
    m_column = new QWidget(m_form);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_form->content().addWidget(m_column);

    column->addWidget(screenLabel(QStringLiteral("Only what you write here is sent. Nothing from your thread is "
                                                 "included. Everyone you pick approves twice: first to start a "
                                                 "discussion, then the final version."),
        appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, m_column));
    // With no shared wyrle there is no target line, and the form starts at the people section.
    if (QWidget *target = makeTargetLine(*m_column))
        column->addWidget(target);
    column->addWidget(makePeopleSection(*m_column));

    m_title = new ProposalField(QStringLiteral("Title"), QStringLiteral("What are you proposing?"), 1, 1, m_column);
    m_summary = new ProposalField(QStringLiteral("Summary"), QStringLiteral("One or two lines"), 1, 3, m_column);
    m_details =
        new ProposalField(QStringLiteral("Details"), QStringLiteral("Why, and what it involves"), 3, 10, m_column);
    connect(m_title, &ProposalField::textEdited, m_model, &ProposalComposerModel::setTitle);
    // The title is the one-line field here, so Return in it asks to send. That goes straight to
    // the model and not through the confirm button, so the button's enabled state plays no part on
    // this path.
    connect(m_title, &ProposalField::submitted, m_model, &ProposalComposerModel::send);
    connect(m_summary, &ProposalField::textEdited, m_model, &ProposalComposerModel::setSummary);
    connect(m_details, &ProposalField::textEdited, m_model, &ProposalComposerModel::setDetails);
    for (ProposalField *field : {m_title, m_summary, m_details})
        column->addWidget(field);

    m_responsibilities = new ProposalResponsibilityEditor(m_column);
    connect(m_responsibilities, &ProposalResponsibilityEditor::rowsEdited, m_model, &ProposalComposerModel::setRows);
    column->addWidget(m_responsibilities);

    m_error = screenLabel(QString(), appFootnote(this), StoneColor::error, Qt::AlignLeft, m_column);
    m_error->setObjectName(QStringLiteral("proposal-composer-error"));
    column->addWidget(m_error);
    m_askLine = screenLabel(QString(), appFootnote(this), StoneColor::textTertiary, Qt::AlignLeft, m_column);
    column->addWidget(m_askLine);
    // Not in the column: it stays readable while the column is disabled.
    m_sending = proposalProgressRow(QStringLiteral("Sending"), *m_form);
    m_form->content().addWidget(m_sending);
    return m_form;
}

// Returns null for no wyrles, a plain "To" line for exactly one, and a picker for two or more.
// Only the last case sets m_wyrlePicker, so other code must check it for null.
QWidget *ProposalComposerSheet::makeTargetLine(QWidget &parent)
{
    const QList<Wyrle> &wyrles = m_model->inputs().sharedWyrles;
    if (wyrles.isEmpty())
        return nullptr;
    if (wyrles.size() == 1) {
        return screenLabel(QStringLiteral("To ") + wyrles.first().name,
            appFont(this, TextStyle::body, FontWeight::semibold), StoneColor::text, Qt::AlignLeft, &parent);
    }
    auto *row = new QWidget(&parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(screenLabel(QStringLiteral("Shared wyrle"), appBody(this), StoneColor::text, Qt::AlignLeft, row), 0,
        Qt::AlignVCenter);
    m_wyrlePicker = new QComboBox(row);
    m_wyrlePicker->setAccessibleName(QStringLiteral("Shared wyrle to send to"));
    // The id travels as item data beside the name, so two wyrles with the same name still lead to
    // different targets.
    for (const Wyrle &wyrle : wyrles)
        m_wyrlePicker->addItem(wyrle.name, wyrle.id);
    line->addWidget(m_wyrlePicker);
    line->addStretch(1);
    // Unlike currentIndexChanged, activated fires for the person's choice and not for
    // setCurrentIndex, so refresh can select the model's wyrle without calling setWyrleId again.
    connect(m_wyrlePicker, &QComboBox::activated, m_model,
        [this](int index) { m_model->setWyrleId(m_wyrlePicker->itemData(index).toString()); });
    return row;
}

// Builds all the status lines at once and leaves an empty column for the approver boxes;
// refreshPeople later shows at most one of the status lines and fills the column.
QWidget *ProposalComposerSheet::makePeopleSection(QWidget &parent)
{
    auto *section = new QWidget(&parent);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(screenHeading(QStringLiteral("Who approves"),
        appFont(this, TextStyle::caption, FontWeight::semibold), StoneColor::textSecondary, Qt::AlignLeft, section));
    column->addWidget(screenLabel(QStringLiteral("You approve as the author."), appFootnote(this),
        StoneColor::textTertiary, Qt::AlignLeft, section));

    m_peopleLoading = proposalProgressRow(QStringLiteral("Loading people…"), *section);
    column->addWidget(m_peopleLoading);
    m_peopleFailed = new QWidget(section);
    auto *failed = new QHBoxLayout(m_peopleFailed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->addWidget(screenLabel(QStringLiteral("Couldn't load the people in this wyrle."), appFootnote(this),
                          StoneColor::error, Qt::AlignLeft, m_peopleFailed),
        1);
    auto *retry = new QPushButton(QStringLiteral("Try Again"), m_peopleFailed);
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // take Return away from Send.
    retry->setAutoDefault(false);
    retry->setAccessibleName(QStringLiteral("Try loading people in this wyrle again"));
    connect(retry, &QPushButton::clicked, m_model, &ProposalComposerModel::retryPeople);
    failed->addWidget(retry);
    column->addWidget(m_peopleFailed);
    m_nobodyElse = screenLabel(QStringLiteral("No one else is in this wyrle yet."), appFootnote(this),
        StoneColor::textTertiary, Qt::AlignLeft, section);
    column->addWidget(m_nobodyElse);
    m_toggleColumn = new QVBoxLayout;
    m_toggleColumn->setContentsMargins(0, 0, 0, 0);
    m_toggleColumn->setSpacing(0);
    column->addLayout(m_toggleColumn);
    return section;
}

QWidget *ProposalComposerSheet::makeConfirmation()
{
    m_confirmation = new QWidget(this);
    m_confirmation->setObjectName(QStringLiteral("proposal-sent"));
    m_confirmation->setFixedSize(kProposalConfirmationSize);
    auto *column = new QVBoxLayout(m_confirmation);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    auto *plane = new QLabel(m_confirmation);
    // The icon scales with the headline font: a 17 pixel headline gives a 25 pixel square.
    const int side = appHeadline(this).pixelSize() + 8;
    plane->setPixmap(symbolIcon(u"paperplane", stoneColor(StoneColor::accent, *this)).pixmap(side, side));
    plane->setAlignment(Qt::AlignCenter);
    // The plane is decoration; the label below it already says that the proposal was sent.
    hideFromAccessibility(*plane);
    column->addWidget(plane);
    column->addWidget(screenLabel(QStringLiteral("Proposal sent"), appHeadline(this), StoneColor::text,
        Qt::AlignHCenter, m_confirmation));
    column->addWidget(
        screenLabel(QStringLiteral("It is waiting for them in Activity. Nothing happens until everyone approves."),
            appBody(this), StoneColor::textTertiary, Qt::AlignHCenter, m_confirmation));
    m_open = new PrimaryButton(QStringLiteral("Open Proposal"), 8, m_confirmation);
    connect(m_open, &QPushButton::clicked, m_model, &ProposalComposerModel::open);
    column->addWidget(m_open, 0, Qt::AlignHCenter);
    m_openFailed = screenLabel(QStringLiteral("Couldn't open it here. It's waiting in Activity."), appCaption(this),
        StoneColor::textTertiary, Qt::AlignHCenter, m_confirmation);
    column->addWidget(m_openFailed);
    auto *done = new QPushButton(QStringLiteral("Done"), m_confirmation);
    done->setAutoDefault(false);
    // Done ends the dialog with the same result code as Cancel, while the model's dismissRequested
    // ends it with accept.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    column->addWidget(done, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return m_confirmation;
}

// Brings the whole sheet in line with the model and can be called at any time, however little has
// changed. The page switch and resizing run only when the visible page is the wrong one; the rest
// is rewritten on each call.
void ProposalComposerSheet::refresh()
{
    const ProposalComposerModel &model = *m_model;
    const bool sent = model.sentProposal() != nullptr;
    // isVisibleTo answers as if the dialog were already on screen, which matters because the first
    // call comes before it is shown. At that point neither page has been hidden, so the
    // confirmation counts as visible while sent is false, and the branch runs to hide it and set
    // the size.
    if (sent != m_confirmation->isVisibleTo(this) || sent == m_form->isVisibleTo(this)) {
        m_form->setVisible(!sent);
        m_confirmation->setVisible(sent);
        // In a parent window 400 wide there is room for 400 - 24 = 376, so the form becomes 376 by
        // 560 and the confirmation 376 by 300.
        const QSize size = ProposalFormSheet::sizeWithin(
            sent ? kProposalConfirmationSize : ProposalFormSheet::fixedSize, parentWidget());
        setFixedSize(size);
        // The page needs the new size as well as the dialog: each page has a fixed size from its
        // construction and would otherwise keep it and be cut off in a narrowed dialog.
        if (sent)
            m_confirmation->setFixedSize(size);
        else
            m_form->setFixedSize(size);
        if (sent) {
            // Return now opens the proposal.
            m_open->setDefault(true);
            // The widget that had focus was on the form, which is now hidden, so focus moves to
            // the button that Return triggers.
            m_open->setFocus();
        }
    }
    // The form is hidden from here on, so its fields are left as they were.
    if (sent) {
        refreshConfirmation();
        return;
    }
    const bool sending = model.isSending();
    m_column->setEnabled(!sending);
    m_sending->setVisible(sending);
    m_form->setCanConfirm(model.canSend());
    // The picker exists only when there are several wyrles. An id that is not in the list gives
    // index -1, which leaves the picker blank.
    if (m_wyrlePicker)
        m_wyrlePicker->setCurrentIndex(m_wyrlePicker->findData(model.wyrleId()));
    // Each keystroke comes back here through the model. ProposalField ignores text equal to its
    // own, so the cursor stays put while the person types.
    m_title->setText(model.title());
    m_summary->setText(model.summary());
    m_details->setText(model.details());
    m_responsibilities->setState(model.rows(), model.people());
    const std::optional<QString> failure = model.failureMessage();
    m_error->setText(failure.value_or(QString()));
    m_error->setVisible(failure.has_value());
    const std::optional<QString> ask = model.askLine();
    m_askLine->setText(ask.value_or(QString()));
    m_askLine->setVisible(ask.has_value());
    refreshPeople();
}

// Shows the line for the current status and keeps one checkbox per candidate, in the candidates'
// order. Boxes are rebuilt only when the list itself changes; a change of selection just updates
// the ticks, so keyboard focus survives it.
void ProposalComposerSheet::refreshPeople()
{
    using Status = ProposalComposerModel::PeopleStatus;
    const Status status = m_model->peopleStatus();
    m_peopleLoading->setVisible(status == Status::loading);
    m_peopleFailed->setVisible(status == Status::failed);
    m_nobodyElse->setVisible(status == Status::nobodyElse);

    const QList<WyrleMember> candidates = m_model->candidates();
    QStringList ids;
    // The key holds the name as well as the id, because a box gets its text only when it is
    // created. If "u7" changes from "Ann" to "Anna", the key differs and the boxes are rebuilt; a
    // new order has the same effect.
    for (const WyrleMember &member : candidates)
        ids.append(member.userId + u'\n' + member.displayName());
    if (ids != m_toggleIds) {
        for (QCheckBox *toggle : std::as_const(m_toggles)) {
            // Deletion waits for the event loop, since this can run inside the toggled signal of
            // one of these very boxes. Hiding at once keeps the old boxes from showing beside the
            // new ones until then.
            toggle->hide();
            toggle->deleteLater();
        }
        m_toggles.clear();
        for (const WyrleMember &member : candidates) {
            auto *toggle = new QCheckBox(member.displayName(), m_column);
            toggle->setMinimumHeight(kProposalToggleHeight);
            toggle->setAccessibleName(member.displayName() + QStringLiteral(" approves"));
            connect(toggle, &QCheckBox::toggled, m_model,
                [this, userId = member.userId](bool on) { m_model->setApprover(userId, on); });
            // As wide as its box and name: a click beside them would miss it.
            m_toggleColumn->addWidget(toggle, 0, Qt::AlignLeft);
            m_toggles.append(toggle);
        }
        m_toggleIds = ids;
    }
    for (int index = 0; index < candidates.size(); ++index) {
        // setChecked emits toggled, which would send the model's own selection back to it as a new
        // choice. The shared index is sound because m_toggles was built from candidates in this
        // same order.
        const QSignalBlocker quiet(m_toggles[index]);
        m_toggles[index]->setChecked(m_model->selected().contains(candidates[index].userId));
    }
}

void ProposalComposerSheet::refreshConfirmation()
{
    const bool opening = m_model->isOpening();
    m_open->setText(opening ? QStringLiteral("Opening…") : QStringLiteral("Open Proposal"));
    // Disabled while opening, so a second click cannot ask for the same thing again.
    m_open->setEnabled(!opening);
    m_openFailed->setVisible(m_model->openFailed());
}

// Tells the model on every showing, not just the first. The title takes focus only if the form is
// the visible page; on the confirmation, refresh has already given focus to the open button.
void ProposalComposerSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->shown();
    if (m_title->isVisible())
        m_title->editor()->setFocus();
}

// Runs however the dialog closes, by Cancel, Done, Escape or the model's own request, so the model
// hears of all of them here.
void ProposalComposerSheet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_model->hidden();
}

} // namespace quorell
