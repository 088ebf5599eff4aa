#include "ui/composer/MessageComposer.h"

#include "services/activity/AlongsideApprovals.h"
#include "ui/composer/ComposerDraftBannerView.h"
#include "ui/composer/GrowingTextEditor.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/focus/EnvironmentValues.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/ShellCommandKeys.h"
#include "viewmodels/composer/ComposerAttachments.h"

#include <QtCore/QTimeZone>
#include <QtCore/QVariant>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The editor card: a rounded rectangle (radius 12) in the surface colour with
// a one-point inner outline in the border colour.
class MessageComposerCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(inner, 12, 12);
        painter.fillPath(shape, stoneColor(StoneColor::surface, *this));
        painter.setPen(QPen(stoneColor(StoneColor::border, *this), 1));
        painter.drawPath(shape);
    }
};

const char *const messageComposerPlaceNames[] = {"attachButton", "pendingAttachmentsStrip", "micButton", "sendButton",
    "listeningRow", "recipientRow", "handoffFailureLine", "claudeNotice", "replyBanner", "mentionSuggestions"};

// A notice of at most three lines in the footnote font.
QLabel *messageComposerNotice(const QString &name, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    label->setMaximumHeight(3 * QFontMetrics(font).lineSpacing());
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setVisible(false);
    return label;
}

void messageComposerInk(QLabel &label, StoneColor color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, stoneColor(color, label));
    label.setPalette(palette);
}

} // namespace

MessageComposer::MessageComposer(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_model(new MessageComposerModel(dependencies, this))
    , m_column(new QVBoxLayout(this))
    , m_queueFailure(messageComposerNotice(QStringLiteral("composer-queue-failure"), appFootnote(), this))
    , m_blockerNotice(messageComposerNotice(QStringLiteral("composer-blocker-notice"), appFootnote(), this))
    , m_draftBanner(new ComposerDraftBannerView(this))
    , m_card(new MessageComposerCard(this))
    , m_editorArea(new QWidget(m_card))
    , m_editor(new GrowingTextEditor(m_editorArea))
    , m_placeholder(new QLabel(m_editorArea))
{
    setObjectName(QStringLiteral("MessageComposer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    for (const char *name : messageComposerPlaceNames) {
        auto *place = new QWidget(this);
        place->setObjectName(QLatin1StringView(name));
        auto *layout = new QHBoxLayout(place);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_places.append(place);
    }
    m_blockerNotice->setContentsMargins(4, 0, 4, 0);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->addWidget(m_queueFailure);
    m_column->addWidget(&place(Place::handoffFailureLine));
    m_column->addWidget(&place(Place::claudeNotice));
    m_column->addWidget(m_blockerNotice);
    m_column->addWidget(&place(Place::replyBanner));
    m_column->addWidget(m_draftBanner);
    m_column->addWidget(m_card);

    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(6, 6, 6, 6);
    card->setSpacing(2);
    card->addWidget(&place(Place::pendingAttachmentsStrip));
    auto *input = new QHBoxLayout;
    input->setSpacing(4);
    input->addWidget(&place(Place::attachButton), 0, Qt::AlignBottom);
    input->addWidget(m_editorArea, 1);
    input->addWidget(&place(Place::micButton), 0, Qt::AlignBottom);
    input->addWidget(&place(Place::sendButton), 0, Qt::AlignBottom);
    card->addLayout(input);
    card->addWidget(&place(Place::recipientRow));

    // The listening row takes the editor's place while a recording runs.
    auto *area = new QGridLayout(m_editorArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_editor, 0, 0);
    area->addWidget(m_placeholder, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    area->addWidget(&place(Place::listeningRow), 0, 0);
    QSizePolicy keepsPlace = m_editor->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_editor->setSizePolicy(keepsPlace);
    m_placeholder->setObjectName(QStringLiteral("composer-placeholder"));
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(appBody());
    m_placeholder->setContentsMargins(4, 0, 0, 0);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The mention panel floats over the card; it is placed with its content.
    place(Place::mentionSuggestions).setVisible(false);
    place(Place::listeningRow).setVisible(false);

    // Until the send slot's own view comes: Send, or the blocker's fix.
    auto *send = new QPushButton(QStringLiteral("Send"), &place(Place::sendButton));
    send->setObjectName(QStringLiteral("composer-send"));
    place(Place::sendButton).layout()->addWidget(send);
    connect(send, &QPushButton::clicked, this, [this] {
        const std::optional<ComposerSendBlocker> blocker = m_model->inputs().sendBlocker;
        if (!blocker) {
            m_model->send();
            return;
        }
        if (blocker->action)
            blocker->action();
    });

    connect(m_editor, &GrowingTextEditor::textEdited, m_model, &MessageComposerModel::textEdited);
    connect(m_model, &MessageComposerModel::changed, this, &MessageComposer::refresh);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationBecameActive();
    });
    followColorScheme(*this, [this](ColorScheme) { paintInk(); });
    refresh();
}

MessageComposer::~MessageComposer() = default;

void MessageComposer::setInputs(Inputs inputs)
{
    m_model->setInputs(std::move(inputs));
}

void MessageComposer::setPeopleBar(QWidget *bar, Qt::Alignment alignment)
{
    if (m_peopleBar == bar)
        return;
    delete m_peopleBar;
    m_peopleBar = bar;
    if (bar)
        m_column->insertWidget(0, bar, 0, alignment);
}

QWidget &MessageComposer::place(Place place) const
{
    return *m_places.at(static_cast<qsizetype>(place));
}

void MessageComposer::focusEditor()
{
    m_editor->setFocus(Qt::OtherFocusReason);
}

void MessageComposer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Read once placed: the window's host publishes it.
    m_model->setAlongsideApprovals(environmentValue<AlongsideApprovalsKey>(this).value_or(nullptr));
    m_model->shown();
}

void MessageComposer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_model->hidden();
}

void MessageComposer::refresh()
{
    const MessageComposerModel &model = *m_model;
    const MessageComposerInputs &in = model.inputs();
    const QPointer<MessageComposerModel> self(m_model);
    m_editor->setText(in.messageText);
    m_editor->setInputs({
        .isDisabled = in.isDisabled,
        .autoFocus = in.autoFocus,
        .onSend = [self] {
            if (self)
                self->send();
        },
        .onVoiceHoldStart = in.onVoiceRecordStart,
        .onVoiceHoldStop = in.onVoiceRecordStop,
        .onVoiceHoldCancel = in.onVoiceRecordCancel,
        .onFocusChange = [self](bool focused) {
            if (self)
                self->editorFocusChanged(focused);
        },
    });
    m_placeholder->setText(model.placeholderText());
    m_placeholder->setVisible(model.showsPlaceholder() && !in.isRecordingVoice);
    m_editor->setVisible(!in.isRecordingVoice);
    place(Place::listeningRow).setVisible(in.isRecordingVoice);

    const std::optional<QString> failure = model.queueFailure();
    m_queueFailure->setText(failure.value_or(QString()));
    m_queueFailure->setVisible(failure.has_value());
    const std::optional<QString> blocker = model.blockerNotice();
    m_blockerNotice->setText(blocker.value_or(QString()));
    m_blockerNotice->setVisible(blocker.has_value());
    place(Place::replyBanner).setVisible(in.replyingToPreview.has_value());
    place(Place::replyBanner).setProperty("replyingToPreview", in.replyingToPreview.value_or(QString()));
    place(Place::recipientRow).setProperty("recipient", QVariant::fromValue(in.recipient));
    place(Place::pendingAttachmentsStrip).setVisible(!model.attachments().attachments().isEmpty());
    place(Place::micButton).setVisible(model.showsMic());
    place(Place::attachButton).setVisible(in.allowsAttachments);

    if (auto *send = place(Place::sendButton).findChild<QPushButton *>(QStringLiteral("composer-send"))) {
        send->setText(in.sendBlocker ? in.sendBlocker->actionLabel : QStringLiteral("Send"));
        send->setEnabled(in.sendBlocker ? !in.isDisabled : !model.isSendBlocked());
    }

    m_draftBanner->setInputs({
        .banner = model.draftBanner(QLocale(), QTimeZone::systemTimeZone()),
        .addBelowMine = [self] {
            if (self)
                self->addBelowMine();
        },
        .keepMine = [self] {
            if (self)
                self->keepMine();
        },
    });
    publishStop();
}

void MessageComposer::paintInk()
{
    messageComposerInk(*m_queueFailure, StoneColor::error);
    messageComposerInk(*m_blockerNotice, StoneColor::textTertiary);
    messageComposerInk(*m_placeholder, StoneColor::textSecondary);
    m_card->update();
}

// The Thread menu reads it up the focus chain; published only when it comes or goes.
void MessageComposer::publishStop()
{
    const std::optional<std::function<void()>> stop = m_model->stopAction();
    if (stop.has_value() == m_publishesStop)
        return;
    m_publishesStop = stop.has_value();
    publishFocusedValue<StopTurnKey>(*this, stop);
}

} // namespace quorell
