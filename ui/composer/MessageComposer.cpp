/*
 * Lays out the message entry area and keeps its child widgets in step with the model it owns.
 * Values run one way: setInputs hands them to the model, the model's changed signal runs refresh,
 * and refresh passes derived values and new callbacks to the children. Typing, clicks and choices
 * go back to the model through the editor's signal and those callbacks. The callbacks hold guarded
 * pointers, because they are stored in widgets and may run after their target is gone. The "@"
 * panel needs the window as its parent, so it is made on show and deleted by hand.
 */
#include "ui/composer/MessageComposer.h"

#include "viewmodels/approvals/AlongsideApprovals.h"
#include "ui/composer/ComposerAttachButton.h"
#include "ui/composer/ComposerAttachChoosers.h"
#include "ui/composer/ComposerDraftBannerView.h"
#include "ui/composer/ComposerListeningRow.h"
#include "ui/composer/ComposerMentionPanel.h"
#include "ui/composer/ComposerMicButton.h"
#include "ui/composer/ComposerRecipientRow.h"
#include "ui/composer/ComposerReplyBanner.h"
#include "ui/composer/ComposerSendSlot.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/composer/HandoffFailureLine.h"
#include "ui/composer/PasteboardImages.h"
#include "ui/composer/PendingAttachmentsStrip.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Panel.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/composer/ComposerAttachRules.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/composer/ComposerMentions.h"
#include "viewmodels/composer/ComposerRecipientRow.h"
#include "viewmodels/composer/ComposerSendActions.h"

#include <QtCore/QTimeZone>
#include <QtCore/QVariant>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A refused upload request beeps unless the host says otherwise.
MessageComposer::Dependencies messageComposerWithBeep(MessageComposer::Dependencies dependencies)
{
    // The struct came in by value, so the default goes into the copy that the model gets and the
    // caller's own stays as it was.
    if (!dependencies.beep)
        dependencies.beep = [] { QApplication::beep(); };
    return dependencies;
}

// Calls a member of the model while it lives.
template <typename Member>
std::function<void()> messageComposerCall(MessageComposerModel *model, Member member)
{
    // The QPointer turns null when the model is destroyed, which makes a late call do nothing.
    // Whatever the member returns is dropped.
    return [self = QPointer<MessageComposerModel>(model), member] {
        if (self)
            std::invoke(member, *self);
    };
}

// A notice of at most three lines in the footnote font.
QLabel *messageComposerNotice(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Notices may carry text from elsewhere; plain text keeps any markup in it from being
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    // With a line spacing of 16 the limit is 48 pixels, and text that wraps past it is cut off.
    label->setMaximumHeight(3 * QFontMetrics(font).lineSpacing());
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Hidden explicitly, so showing the composer does not bring up an empty notice; refresh shows
    // it once there is text.
    label->setVisible(false);
    return label;
}

} // namespace

// Members are initialised in the header's order, which must keep m_card ahead of the widgets
// placed in its content and m_editorArea ahead of the editor, placeholder and listening row. The
// beep helper works on a copy of dependencies, so the clock is still there for the editor and the
// recipient row further down.
MessageComposer::MessageComposer(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_model(new MessageComposerModel(messageComposerWithBeep(dependencies), this))
    , m_column(new QVBoxLayout(this))
    , m_queueFailure(messageComposerNotice(QStringLiteral("composer-queue-failure"), appFootnote(this), this))
    , m_handoffFailure(new HandoffFailureLine(this))
    , m_claudeNotice(messageComposerNotice(QStringLiteral("composer-claude-notice"), appCaption(this), this))
    , m_blockerNotice(messageComposerNotice(QStringLiteral("composer-blocker-notice"), appFootnote(this), this))
    , m_replyBanner(new ComposerReplyBanner(this))
    , m_draftBanner(new ComposerDraftBannerView(this))
    , m_card(new Panel(new QWidget, 6, 12, this))
    , m_strip(new PendingAttachmentsStrip(m_card->content()))
    , m_attachButton(new ComposerAttachButton(m_card->content()))
    , m_editorArea(new QWidget(m_card->content()))
    , m_editor(new GrowingTextEditor(dependencies.clock, m_editorArea))
    , m_placeholder(new QLabel(m_editorArea))
    , m_listeningRow(new ComposerListeningRow(m_editorArea))
    , m_micButton(new ComposerMicButton(m_card->content()))
    , m_sendSlot(new ComposerSendSlot(m_card->content()))
    , m_recipientRow(new ComposerRecipientRow(dependencies.clock, m_card->content()))
{
    setObjectName(QStringLiteral("MessageComposer"));
    // Vertically the size hint is the upper limit, so spare height goes to the composer's
    // neighbours instead of stretching the card.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The editor card: a rounded rectangle (radius 12) in the surface colour
    // with a one-point inner outline in the border colour.
    m_card->setObjectName(QStringLiteral("composer-card"));
    m_claudeNotice->setContentsMargins(4, 0, 4, 0);
    m_blockerNotice->setContentsMargins(4, 0, 4, 0);
    m_replyBanner->setContentsMargins(4, 0, 4, 0);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addWidget(m_queueFailure);
    m_column->addWidget(m_handoffFailure);
    m_column->addWidget(m_claudeNotice);
    m_column->addWidget(m_blockerNotice);
    m_column->addWidget(m_replyBanner);
    m_column->addWidget(m_draftBanner);
    m_column->addWidget(m_card);

    auto *card = new QVBoxLayout(m_card->content());
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(2);
    card->addWidget(m_strip);
    auto *input = new QHBoxLayout;
    input->setSpacing(4);
    // Aligned to the bottom like the mic and the send slot, so the buttons stay by the last line
    // as the editor grows. The editor area has the only stretch and takes the spare width.
    input->addWidget(m_attachButton, 0, Qt::AlignBottom);
    input->addWidget(m_editorArea, 1);
    input->addWidget(m_micButton, 0, Qt::AlignBottom);
    input->addWidget(m_sendSlot, 0, Qt::AlignBottom);
    card->addLayout(input);
    card->addWidget(m_recipientRow);

    // The listening row takes the editor's place while a recording runs.
    auto *area = new QGridLayout(m_editorArea);
    // Editor, placeholder and listening row share the one cell and overlap; refresh decides which
    // of them are visible.
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_editor, 0, 0);
    area->addWidget(m_placeholder, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    area->addWidget(m_listeningRow, 0, 0);
    // A hidden widget normally gives up its room in a layout. Keeping it holds the area at the
    // editor's height while the listening row is shown, so the card doesn't jump when a recording
    // starts or ends.
    QSizePolicy keepsPlace = m_editor->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_editor->setSizePolicy(keepsPlace);
    m_placeholder->setObjectName(QStringLiteral("composer-placeholder"));
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(appBody(this));
    // Level with the field's first line.
    m_placeholder->setContentsMargins(4, 6, 0, 0);
    // The label lies on top of the editor, so clicks on it have to fall through to the field.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The field is named already: its placeholder is no second label.
    hideFromAccessibility(*m_placeholder);
    m_listeningRow->setVisible(false);
    m_strip->setVisible(false);

    // Connected before the first refresh below. The composer is the receiver or context of the
    // next two connections, so they end with it.
    connect(m_editor, &GrowingTextEditor::textEdited, m_model, &MessageComposerModel::textEdited);
    connect(m_model, &MessageComposerModel::changed, this, &MessageComposer::refresh);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationBecameActive();
    });
    followColorScheme(*this, [this](ColorScheme) { paintInk(); });
    // Nothing has come through the changed connection yet, so the children get their first values
    // from this direct call.
    refresh();
}

// Without this the window would keep the panel after the composer is gone. If the window destroyed
// it first, the QPointer is null and the delete does nothing. The model and the other widgets go
// with the composer as its children.
MessageComposer::~MessageComposer()
{
    // The panel is the window's child.
    delete m_mentionPanel;
}

void MessageComposer::setInputs(Inputs inputs)
{
    // No child is touched here; they follow when the model emits changed.
    m_model->setInputs(std::move(inputs));
}

void MessageComposer::setPeopleBar(QWidget *bar, Qt::Alignment alignment)
{
    // Setting the same bar again must stop here, or the delete below would destroy the very widget
    // being set.
    if (m_peopleBar == bar)
        return;
    // The former bar is destroyed, not handed back, so its pointer is no longer usable by the
    // caller. Deleting it also takes it out of the column.
    delete m_peopleBar;
    m_peopleBar = bar;
    // Inserting reparents the bar to the composer. Index 0 puts it above the notices, and with no
    // alignment it fills the column's width.
    if (bar)
        m_column->insertWidget(0, bar, 0, alignment);
}

ComposerMentionPanel *MessageComposer::mentionPanel() const
{
    // Null until the composer is first shown, and again if the window has destroyed the panel.
    return m_mentionPanel;
}

void MessageComposer::focusEditor()
{
    m_editor->setFocus(Qt::OtherFocusReason);
}

void MessageComposer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a restored window. The composer
    // itself was not hidden then, so the model isn't told again.
    if (event->spontaneous())
        return;
    // Read once placed: the window's host publishes it.
    m_model->setAlongsideApprovals(environmentValue<AlongsideApprovalsKey>(this).value_or(nullptr));
    // Comes before shown(), so that any refresh the model sets off already finds the panel.
    placeMentionPanel();
    m_model->shown();
}

void MessageComposer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Matches showEvent: minimising the window doesn't count as hiding, which keeps shown() and
    // hidden() paired.
    if (event->spontaneous())
        return;
    m_model->hidden();
    // As a child of the window, the panel would stay up when only the composer is hidden.
    if (m_mentionPanel)
        m_mentionPanel->hide();
}

// The panel floats in the window over the card; made once the composer has
// its window, and made again if it moved to another.
void MessageComposer::placeMentionPanel()
{
    QWidget *const host = window();
    // Showing the composer again in the same window keeps its panel; only a missing panel or
    // another window leads to a new one.
    if (m_mentionPanel && m_mentionPanel->parentWidget() == host)
        return;
    delete m_mentionPanel;
    m_mentionPanel = new ComposerMentionPanel(host);
    m_mentionPanel->setAnchor(m_card);
    // Earlier refreshes skipped the panel while there was none, so the new one is filled now
    // instead of at the next change.
    refreshControls();
}

// Re-derives everything on each change instead of tracking what changed, so a new value from the
// model needs only a line here or in one of the two helpers.
void MessageComposer::refresh()
{
    const MessageComposerModel &model = *m_model;
    const MessageComposerInputs &in = model.inputs();
    refreshEditor();
    m_placeholder->setText(model.placeholderText());
    // The recording check is needed even for an empty draft, as the placeholder would otherwise
    // show through the listening row in the same cell.
    m_placeholder->setVisible(model.showsPlaceholder() && !in.isRecordingVoice);
    m_editor->setVisible(!in.isRecordingVoice);
    m_listeningRow->setVisible(in.isRecordingVoice);
    m_listeningRow->setInputs({.isSpaceHoldRecording = model.sendActions().isSpaceHoldRecording()});

    const std::optional<QString> failure = model.queueFailure();
    // The three notices work alike: no value clears the text and hides the label, so an old
    // message can't linger.
    m_queueFailure->setText(failure.value_or(QString()));
    m_queueFailure->setVisible(failure.has_value());
    m_handoffFailure->setRecipient(in.recipient);
    // Empty both when the recipient has no claude part and when that part has nothing to say.
    const std::optional<QString> claudeNotice =
        in.recipient.claude ? in.recipient.claude->dontAskNotice() : std::nullopt;
    m_claudeNotice->setText(claudeNotice.value_or(QString()));
    m_claudeNotice->setVisible(claudeNotice.has_value());
    const std::optional<QString> blocker = model.blockerNotice();
    m_blockerNotice->setText(blocker.value_or(QString()));
    m_blockerNotice->setVisible(blocker.has_value());
    m_replyBanner->setInputs({.replyingToPreview = in.replyingToPreview, .onCancelReply = in.onCancelReply});

    // Locale and time zone are read on each refresh, so changed settings reach the banner only
    // with the next one.
    m_draftBanner->setInputs({
        .banner = model.draftBanner(QLocale(), QTimeZone::systemTimeZone()),
        .addBelowMine = messageComposerCall(m_model, &MessageComposerModel::addBelowMine),
        .keepMine = messageComposerCall(m_model, &MessageComposerModel::keepMine),
    });
    refreshControls();
    publishStop();
}

// The editor's handlers as the voice state and the attach rules allow them now.
void MessageComposer::refreshEditor()
{
    const MessageComposerModel &model = *m_model;
    const MessageComposerInputs &in = model.inputs();
    const QPointer<MessageComposerModel> self(m_model);
    const ComposerVoiceHoldHandlers voice = model.sendActions().editorHandlers();
    // Left empty unless the model accepts attachments at this moment; each refresh decides anew.
    std::function<void(const PastedImages &)> onAttachImages;
    if (model.acceptsAttachments()) {
        onAttachImages = [self](const PastedImages &images) {
            // Asks for the uploads again when images arrive, since they may have gone after this
            // handler was made.
            if (self && self->uploads())
                self->uploads()->attachPastedItems(images.files, images.pngImages, images.imageFiles);
        };
    }
    // The inputs own the text, so a draft changed by the owner replaces what the field shows.
    m_editor->setText(in.messageText);
    m_editor->setInputs({
        .isDisabled = in.isDisabled,
        .autoFocus = in.autoFocus,
        .actions =
            {
                .onSend = messageComposerCall(m_model, &MessageComposerModel::send),
                .onVoiceHoldStart = voice.onVoiceHoldStart,
                .onVoiceHoldStop = voice.onVoiceHoldStop,
                .onVoiceHoldCancel = voice.onVoiceHoldCancel,
                .onEscape = voice.onEscape,
                .onFocusChange =
                    [self](bool focused) {
                        if (self)
                            self->editorFocusChanged(focused);
                    },
                .onAttachImages = std::move(onAttachImages),
            },
    });
}

// The card's controls and the "@" panel.
void MessageComposer::refreshControls()
{
    MessageComposerModel &model = *m_model;
    const MessageComposerInputs &in = model.inputs();
    ComposerSendActions &actions = model.sendActions();
    const QPointer<MessageComposerModel> self(m_model);
    const QList<FileAttachmentDetail> &attachments = model.attachments().attachments();
    // Worked out once for the strip, the send hint and the recipient row, so the three agree
    // within a refresh.
    const bool hasAttachments = !attachments.isEmpty();

    m_strip->setInputs({
        .attachments = attachments,
        .onRemove =
            [self](const QString &id) {
                if (self)
                    self->attachments().remove(id);
            },
    });
    m_strip->setVisible(hasAttachments);

    // The choosers need the widget as well as the model, so these callbacks guard the composer
    // itself.
    const QPointer<MessageComposer> view(this);
    // Attaching takes both the owner's permission and an uploads object: allowed but with null
    // uploads still counts as not allowed. The callbacks repeat the uploads check, as a click can
    // come after the inputs changed.
    m_attachButton->setInputs({
        .state = {.allowsAttachments = in.allowsAttachments && model.uploads() != nullptr,
            .isUploading = model.attachments().isUploading(),
            .isSubmittingSend = model.isSubmittingSend(),
            .isDisabled = in.isDisabled},
        .onPhotoLibrary =
            [view] {
                if (view && view->m_model->uploads())
                    choosePhotos(view, *view->m_model->uploads());
            },
        .onChooseFile =
            [view] {
                if (view && view->m_model->uploads())
                    chooseFiles(view, *view->m_model->uploads());
            },
    });

    m_micButton->setVisible(model.showsMic());
    m_micButton->setInputs({
        .isRecordingVoice = in.isRecordingVoice,
        .isVoiceBusy = in.isVoiceBusy,
        .isMicDisabled = actions.isMicDisabled(),
        .onClick =
            [actions = QPointer<ComposerSendActions>(&actions)] {
                if (actions)
                    actions->micClicked();
            },
    });

    // One description of the turn feeds both the agent's name and the accessibility hint, so they
    // can't contradict each other.
    const ComposerRunningTurn turn{
        .isAgentRunning = in.isAgentRunning,
        .onlyThreadStateUpdateLeft = in.onlyThreadStateUpdateLeft,
        .runningAgentName = in.runningAgentName,
        .goesIntoRunOn = in.goesIntoRunOn,
    };
    // Stays empty when the owner offers no stop. Otherwise it goes through the send actions and
    // not straight to the owner's callback.
    std::function<void()> onStop;
    if (in.onStop) {
        onStop = [actions = QPointer<ComposerSendActions>(&actions)] {
            if (actions)
                actions->stopRunningTurn();
        };
    }
    // sendBlocker is the owner's value as given, while isSendBlocked is the model's own verdict;
    // the slot gets both.
    m_sendSlot->setInputs({
        .sendBlocker = in.sendBlocker,
        .isAgentRunning = in.isAgentRunning,
        .onStop = std::move(onStop),
        .text = in.messageText,
        .isRecordingVoice = in.isRecordingVoice,
        .isSendBlocked = model.isSendBlocked(),
        .agentName = runningAgentName(turn, in.recipient),
        .sendAccessibilityHint = sendAccessibilityHint(turn, in.recipient, hasAttachments, model.isKeyVerified()),
        .onSend = messageComposerCall(m_model, &MessageComposerModel::send),
    });

    m_recipientRow->setInputs({
        .recipient = in.recipient,
        .text = in.messageText,
        .hasSendBlocker = in.sendBlocker.has_value(),
        .isAgentRunning = in.isAgentRunning,
        .onlyThreadStateUpdateLeft = in.onlyThreadStateUpdateLeft,
        .runningAgentName = in.runningAgentName,
        .goesIntoRunOn = in.goesIntoRunOn,
        .hasAttachments = hasAttachments,
    });

    // There is no panel before the first show; placeMentionPanel calls this method again once it
    // has made one.
    if (m_mentionPanel) {
        const ComposerMentionController &mentions = model.mentions();
        ComposerMentionInputs panel;
        // When no panel is due the lists stay empty and are still handed over, which clears
        // suggestions left from an earlier "@".
        if (mentions.showsPanel()) {
            panel.people = mentions.suggestedPeople();
            panel.agents = mentions.suggestedAgents();
        }
        panel.onInsertMention = [self](const QString &name) {
            if (self)
                self->mentions().insertMention(name);
        };
        m_mentionPanel->setInputs(panel);
    }
}

void MessageComposer::paintInk()
{
    // Run again through followColorScheme, so inks track a change between light and dark.
    inkWithStone(*m_queueFailure, StoneColor::error);
    inkWithStone(*m_claudeNotice, StoneColor::error);
    inkWithStone(*m_blockerNotice, StoneColor::textTertiary);
    inkWithStone(*m_placeholder, StoneColor::textSecondary);
    m_card->update();
}

// The Thread menu reads it up the focus chain; published only when it comes or goes.
void MessageComposer::publishStop()
{
    const std::optional<std::function<void()>> stop = m_model->stopAction();
    // Only presence is compared. If a stop is already published and this refresh yields one too,
    // nothing is sent and the earlier function stays in use, so it must not depend on values that
    // hold for a single refresh.
    if (stop.has_value() == m_publishesStop)
        return;
    // Noted before publishing, so a refresh set off by it would not publish the same state twice.
    // An empty stop withdraws the value.
    m_publishesStop = stop.has_value();
    publishFocusedValue<StopTurnKey>(*this, stop);
}

} // namespace quorell
