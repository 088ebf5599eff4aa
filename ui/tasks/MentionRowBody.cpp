/*
 * Builds the labels and buttons of a mention once, then only changes their texts and visibility as
 * new content is presented. Clicks hold no state here: they go straight to the two callbacks given
 * at construction, whatever is shown at that moment.
 */
#include "ui/tasks/MentionRowBody.h"

#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

namespace quorell {

namespace {

constexpr int kMentionBodySpacing = 8;
constexpr qreal kMentionButtonRadius = 8;

// A label cut to at most lines lines of its font.
void limitMentionLines(QLabel &label, int lines)
{
    // With a line spacing of 18 pixels and 4 lines, the label may grow to 72 pixels. The height is
    // worked out once from the label's present font, so a font set later needs another call.
    label.setMaximumHeight(QFontMetrics(label.font()).lineSpacing() * lines);
}

// A missing text and an empty one are treated alike: the label is hidden, and the column then
// leaves out both its line and the spacing around it.
void showMentionPart(QLabel &label, const std::optional<QString> &text)
{
    label.setText(text.value_or(QString()));
    label.setVisible(text.has_value() && !text->isEmpty());
}

} // namespace

MentionRowBody::MentionRowBody(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_caption(timelineRowLabel(appFootnote(parent), StoneColor::textTertiary, this))
    , m_title(timelineRowLabel(appBodyMedium(parent), StoneColor::text, this))
    , m_text(timelineRowLabel(appBody(parent), StoneColor::text, this))
    , m_mine(new PrimaryButton(QStringLiteral("Mine"), kMentionButtonRadius, this))
    , m_notMine(new SecondaryButton(QStringLiteral("Not Mine"), kMentionButtonRadius, this))
    , m_link(new TextLinkButton(QString(), this))
    , m_failure(timelineRowLabel(appFootnote(parent), StoneColor::error, this))
{
    limitMentionLines(*m_title, 2);
    limitMentionLines(*m_text, 4);
    m_link->setFont(appFootnote(parent));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(kMentionBodySpacing);
    buttons->addWidget(m_mine, 0, Qt::AlignVCenter);
    buttons->addWidget(m_notMine, 0, Qt::AlignVCenter);
    buttons->addWidget(m_link, 0, Qt::AlignVCenter);
    // Takes up the spare width, so that the buttons stay together at the leading edge instead of
    // spreading over the row.
    buttons->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kMentionBodySpacing);
    column->addWidget(m_caption);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addLayout(buttons);
    column->addWidget(m_failure);

    // The callbacks are called without a test for empty, so the owner must set both onAnswer and
    // onLink.
    connect(m_mine, &QPushButton::clicked, this, [this] { m_callbacks.onAnswer(true); });
    connect(m_notMine, &QPushButton::clicked, this, [this] { m_callbacks.onAnswer(false); });
    connect(m_link, &QAbstractButton::clicked, this, [this] { m_callbacks.onLink(); });
}

void MentionRowBody::present(const Shown &shown)
{
    m_caption->setText(shown.caption);
    showMentionPart(*m_title, shown.title);
    showMentionPart(*m_text, shown.text);
    m_link->setText(shown.linkText.value_or(QString()));
    // Unlike the optional labels, the link is judged only by whether a text is given: an empty
    // string would still show the button.
    m_link->setVisible(shown.linkText.has_value());
    // Tells the layout that the link's size may have changed with its text, so that its room is
    // worked out again.
    m_link->updateGeometry();
    showMentionPart(*m_failure, shown.failure);
}

} // namespace quorell
