/*
 * Lays out participant chips, an error line and the message editor in one column, and fills them
 * from the model. A change signal from the model or from its submission leads to refresh(), which
 * reads the state anew and passes it to the parts. Edits go the other way, through callbacks into
 * the submission or the model, and come back as a change signal. Chips and menu entries are
 * rebuilt during a refresh, so their own clicks are handled a turn of the event loop later.
 */
#include "ui/thread/NewThreadComposerView.h"

#include "ui/composer/MessageComposer.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/thread/DraftParticipantChips.h"
#include "viewmodels/thread/DraftThreadSubmission.h"
#include "viewmodels/thread/NewThreadComposer.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

NewThreadComposerView::NewThreadComposerView(NewThreadComposer &model,
    MessageComposerModel::Dependencies editorDependencies, bool autoFocus, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_autoFocus(autoFocus)
    , m_chipsHost(new QVBoxLayout)
    , m_error(new QLabel)
{
    setObjectName(QStringLiteral("NewThreadComposer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_chipsHost->setContentsMargins(16, 0, 16, 8);
    layout->addLayout(m_chipsHost);

    m_error->setObjectName(QStringLiteral("new-thread-error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(appFootnote(this));
    m_error->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The palette is copied, changed in one role and set again, which leaves the label's other
    // colours as they are.
    followColorScheme(*m_error, [error = m_error](ColorScheme scheme) {
        QPalette palette = error->palette();
        palette.setColor(QPalette::WindowText, stoneColor(StoneColor::error, scheme));
        error->setPalette(palette);
    });
    QWidget *errorColumn = readingColumn(m_error);
    errorColumn->setContentsMargins(16, 0, 16, 8);
    layout->addWidget(errorColumn);

    // Has to exist before the first refresh() below, which passes inputs to it without checking
    // the pointer.
    m_editor = new MessageComposer(editorDependencies, this);
    QWidget *editorColumn = readingColumn(m_editor);
    editorColumn->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(editorColumn);

    connect(&m_model, &NewThreadComposer::changed, this, [this] { refresh(); });
    connect(&m_model.submission(), &DraftThreadSubmission::changed, this, [this] { refresh(); });
    refresh();
}

void NewThreadComposerView::showEvent(QShowEvent *event)
{
    // Pairs with hideEvent(), which reports the opposite to the model. Qt can also send these
    // events when the window is minimised and restored, so the pair may run more than once for one
    // view.
    QWidget::showEvent(event);
    m_model.appeared();
    // Focus waits until the show event has been handled. With the editor as the timer's context,
    // the call is dropped if the editor is destroyed first.
    if (m_autoFocus)
        QTimer::singleShot(0, m_editor, [editor = m_editor] { editor->focusEditor(); });
}

void NewThreadComposerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_model.disappeared();
}

void NewThreadComposerView::refresh()
{
    refreshChips();
    const std::optional<QString> error = m_model.errorText();
    m_error->setText(error.value_or(QString()));
    // Hides the widget around the label rather than the label alone, so that the space it adds
    // goes too. The label therefore has to keep a parent.
    m_error->parentWidget()->setVisible(error.has_value());

    // Goes null when the submission is destroyed, so a callback that the editor runs late does
    // nothing instead of reaching a dead object.
    const QPointer<DraftThreadSubmission> submission(&m_model.submission());
    m_editor->setInputs({
        .messageText = m_model.submission().messageText(),
        .setMessageText =
            [submission](const QString &text) {
                if (submission)
                    submission->setMessageText(text);
            },
        .onSend = m_model.composerSend(),
        .isDisabled = m_model.isDisabled(),
        .sendBlocker = m_model.sendBlocker(),
        .allowsAttachments = true,
        .mentionableRoles = m_model.inputs().roles,
        .mentionableMembers = m_model.mentionableMembers(),
        .autoFocus = m_autoFocus,
        .takesVoiceOverFocus = true,
        .recipient = m_model.recipient(),
        .draftKey = m_model.draftKey(),
        .returnedAttachments = m_model.submission().returnedAttachments(),
        .setReturnedAttachments =
            [submission](const QList<FileAttachmentDetail> &attachments) {
                if (submission)
                    submission->setReturnedAttachments(attachments);
            },
    });
    refreshPeopleMenu();
}

void NewThreadComposerView::refreshChips()
{
    // In an unshared wyrle the list is empty whatever the model's chip members are, so a row left
    // from before is deleted below and none is built.
    const QList<WyrleMember> members = m_model.isShared() ? m_model.chipMembers() : QList<WyrleMember>();
    // An equal list keeps the present row, since refresh() also runs for changes that have nothing
    // to do with the chips. The cast holds because m_chips is assigned nothing but a
    // DraftParticipantChips.
    if (m_chips && static_cast<DraftParticipantChips *>(m_chips)->members() == members)
        return;
    delete m_chips;
    // Cleared before the early return, or the next call would ask a deleted row for its members.
    m_chips = nullptr;
    if (members.isEmpty())
        return;
    m_chips = new DraftParticipantChips(members, [this](const WyrleMember &member) {
        // The chip goes with the rebuild this causes.
        QTimer::singleShot(0, this, [this, member] { m_model.removeParticipant(member); });
    });
    m_chipsHost->addWidget(m_chips);
}

// The people bar: one toggle per mentionable member, a check mark on those included.
void NewThreadComposerView::refreshPeopleMenu()
{
    const QList<WyrleMember> members = m_model.mentionableMembers();
    // Without anyone to mention there is no button at all. Clearing the pointer makes a later call
    // with members build a new one.
    if (members.isEmpty()) {
        m_editor->setPeopleBar(nullptr);
        m_peopleMenu = nullptr;
        return;
    }
    // The button is made once and handed to the editor; later calls renew just its text and its
    // entries, so an unchanged bar is not set again.
    if (!m_peopleMenu) {
        m_peopleMenu = new QToolButton;
        m_peopleMenu->setObjectName(QStringLiteral("include-people"));
        m_peopleMenu->setAccessibleName(QStringLiteral("Include people in this thread"));
        m_peopleMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        opensMenuOnPress(*m_peopleMenu);
        m_peopleMenu->setAutoRaise(true);
        m_peopleMenu->setFont(appFootnote(this));
        followColorScheme(*m_peopleMenu, [button = m_peopleMenu](ColorScheme scheme) {
            const QColor ink = stoneColor(StoneColor::textTertiary, scheme);
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, ink);
            button->setPalette(palette);
            button->setIcon(symbolIcon(u"person.2", ink));
        });
        // setMenu() does not take ownership, so the button is made the menu's parent and the two
        // are destroyed together.
        m_peopleMenu->setMenu(new QMenu(m_peopleMenu));
        m_editor->setPeopleBar(m_peopleMenu, Qt::AlignLeft);
    }
    m_peopleMenu->setText(m_model.includePeopleLabel());
    QMenu *menu = m_peopleMenu->menu();
    menu->clear();
    for (const WyrleMember &member : members) {
        QAction *action = menu->addAction(member.displayName());
        action->setCheckable(true);
        // A click flips the mark by itself; the next refresh sets it again from the model, which
        // has the last word.
        action->setChecked(m_model.isIncluded(member));
        action->setProperty("userId", member.userId);
        // Clearing the menu deletes its actions. Toggling straight from the signal could bring on
        // a refresh that deletes the action while it is still emitting, so the toggle waits, with
        // its own copy of the member.
        connect(action, &QAction::triggered, this,
            [this, member] { QTimer::singleShot(0, this, [this, member] { m_model.toggleParticipant(member); }); });
    }
}

} // namespace quorell
