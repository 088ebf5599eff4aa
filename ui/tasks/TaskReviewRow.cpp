/*
 * Lays out a task's title and caption beside two answer buttons, and stacks them when the row is
 * too narrow. The constructor builds the widgets and routes the buttons, the context menu and the
 * accessible actions to the same two callbacks, then has setFields fill in the texts. Both
 * setFields and resizeEvent end in arrange, since new texts change the room needed just as a new
 * width changes the room there is. The layout's own direction is the record of which arrangement
 * is in force.
 */
#include "ui/tasks/TaskReviewRow.h"

#include "ui/design/Panel.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/tasks/MentionRowTexts.h"

#include <QtGui/QContextMenuEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <utility>

namespace quorell {

namespace {

constexpr int kReviewRowPadding = 12;
constexpr qreal kReviewButtonRadius = 8;
constexpr int kReviewSideSpacing = 12;
constexpr int kReviewStackSpacing = 8;

const QString kReviewKeepText = QStringLiteral("Keep for today");
const QString kReviewClearText = QStringLiteral("Not today");

} // namespace

TaskReviewRow::TaskReviewRow(Callbacks callbacks, QWidget *parent)
    : AccessibleActionRow(parent)
    , m_callbacks(std::move(callbacks))
    , m_content(new QWidget(this))
    , m_texts(new QWidget(m_content))
    , m_title(timelineRowLabel(appHeadline(this), StoneColor::text, m_texts))
    , m_caption(timelineRowLabel(appFootnote(this), StoneColor::textTertiary, m_texts))
    , m_buttons(new QWidget(m_content))
    , m_keep(new PrimaryButton(kReviewKeepText, kReviewButtonRadius, m_buttons))
    , m_clear(new SecondaryButton(kReviewClearText, kReviewButtonRadius, m_buttons))
    , m_menu(new QMenu(this))
{
    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_caption);

    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_clear);

    m_arrangement = new QBoxLayout(QBoxLayout::LeftToRight, m_content);
    m_arrangement->setContentsMargins(0, 0, 0, 0);
    m_arrangement->setSpacing(kReviewSideSpacing);
    m_arrangement->addWidget(m_texts, 1);
    m_arrangement->addWidget(m_buttons, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(new Panel(m_content, kReviewRowPadding, 12, this));

    // The lambdas look up m_callbacks when they run and call without testing, so the caller has to
    // set both: an empty std::function throws when called.
    connect(m_keep, &QPushButton::clicked, this, [this] { m_callbacks.onKeep(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_callbacks.onClear(); });
    m_menu->addAction(kReviewKeepText, this, [this] { m_callbacks.onKeep(); });
    m_menu->addAction(kReviewClearText, this, [this] { m_callbacks.onClear(); });
    setAccessibleActions(
        {{kReviewKeepText, [this] { m_callbacks.onKeep(); }}, {kReviewClearText, [this] { m_callbacks.onClear(); }}});
    // Comes last because setFields reaches arrange, which needs m_arrangement and the filled
    // layouts in place.
    setFields({});
}

void TaskReviewRow::setFields(Fields fields)
{
    m_fields = std::move(fields);
    setObjectName(QStringLiteral("task-review:") + m_fields.task.id);
    m_title->setText(mentiontexts::reviewTitle(m_fields.task));
    const QString caption = mentiontexts::reviewCaption(m_fields.wyrleName, m_fields.source);
    m_caption->setText(caption);
    // A hidden label drops out of the layout together with its spacing, so a row without a caption
    // closes up around the title.
    m_caption->setVisible(!caption.isEmpty());
    // The context menu and the accessible actions stay outside the inert
    // content.
    m_content->setEnabled(!m_fields.isSaving);
    setAccessibleName(mentiontexts::reviewAccessibleLabel(m_fields.task));
    arrange(width());
}

bool TaskReviewRow::isStacked() const
{
    return m_arrangement->direction() == QBoxLayout::TopToBottom;
}

void TaskReviewRow::resizeEvent(QResizeEvent *event)
{
    AccessibleActionRow::resizeEvent(event);
    arrange(width());
}

void TaskReviewRow::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}

// Stacks the buttons under the texts when the two do not fit on one line. At a width of 400 the
// inner width is 400 - 24 = 376; texts of 220 and buttons of 150 need 220 + 12 + 150 = 382, so the
// row stacks. At 406 the inner width is exactly 382 and they stay side by side.
void TaskReviewRow::arrange(int width)
{
    const int inner = width - 2 * kReviewRowPadding;
    const int sideBySide = m_texts->sizeHint().width() + kReviewSideSpacing + m_buttons->sizeHint().width();
    const bool stacked = sideBySide > inner;
    // Resizes come in long runs; leaving early spares the layout new settings when the arrangement
    // stays the same.
    if (stacked == isStacked())
        return;
    m_arrangement->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Side by side the texts take the width the buttons leave; stacked, a
    // stretch would have the row claim whatever height the list has spare.
    m_arrangement->setStretchFactor(m_texts, stacked ? 0 : 1);
    m_arrangement->setSpacing(stacked ? kReviewStackSpacing : kReviewSideSpacing);
    m_arrangement->setAlignment(m_buttons, stacked ? Qt::AlignLeft : Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace quorell
