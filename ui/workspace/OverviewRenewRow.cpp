/*
 * Lays out a glyph, a column of wrapping texts and a button, then fills them from a Content value.
 * The constructor builds every label once, and apply is the one place that copies m_content into
 * them, both at first and whenever setContent brings a different value. Colours go a separate way,
 * through applyColors, which runs at construction and on each palette change of the row. A click
 * on the button is passed on as renewRequested, and the row changes nothing itself until new
 * content arrives.
 */
#include "ui/workspace/OverviewRenewRow.h"

#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/sidebar/ConversationActivityGlyph.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

QLabel *renewRowLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

// Beside the button the column is narrow: its texts wrap rather than lose
// their ends.
void wrapRenewRowLabel(QLabel &label)
{
    label.setWordWrap(true);
    // Ignored lets the layout make the label narrower than its text. A new policy starts without
    // height-for-width, so it is set here; without it the wrapped lines would not get the height
    // they need.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label.setSizePolicy(policy);
}

} // namespace

OverviewRenewRow::OverviewRenewRow(const Clock &clock, Content content, QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
{
    setMinimumHeight(28);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);

    auto *glyph = new ConversationActivityGlyph(clock, this);
    glyph->setActivity(ConversationActivity::waiting(QStringLiteral("Needs your OK")));
    glyph->setFixedSize(12, 12);
    auto *glyphColumn = new QVBoxLayout;
    // Three down from the row's content top, with the stretch below keeping the glyph there when
    // the texts wrap to more lines.
    glyphColumn->setContentsMargins(0, 3, 0, 0);
    glyphColumn->addWidget(glyph);
    glyphColumn->addStretch(1);
    row->addLayout(glyphColumn);

    auto *texts = new QWidget(this);
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(0);
    m_title = renewRowLabel({}, appSubheadlineMedium(this), texts);
    wrapRenewRowLabel(*m_title);
    // Not wrapped: it keeps its own width and the title, with the stretch, takes what is left.
    m_trailing = renewRowLabel({}, appCaption(this), texts);
    titleLine->addWidget(m_title, 1);
    titleLine->addSpacing(8);
    titleLine->addWidget(m_trailing, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(titleLine);
    m_waiting = renewRowLabel(QStringLiteral("Waiting for you: its 30 days ran out"),
        appFont(this, TextStyle::caption, FontWeight::semibold), texts);
    wrapRenewRowLabel(*m_waiting);
    column->addWidget(m_waiting);
    m_failure = renewRowLabel(QStringLiteral("Couldn't renew. Try again."), appCaption(this), texts);
    wrapRenewRowLabel(*m_failure);
    column->addWidget(m_failure);
    row->addWidget(texts, 1);

    m_renew = new SecondaryButton(QStringLiteral("Renew"), 6, this);
    connect(m_renew, &QAbstractButton::clicked, this, &OverviewRenewRow::renewRequested);
    row->addWidget(m_renew, 0, Qt::AlignTop);

    applyColors();
    apply();
}

void OverviewRenewRow::setContent(Content content)
{
    // Equal content costs nothing, so an owner may set it on every update.
    if (content == m_content)
        return;
    m_content = std::move(content);
    apply();
}

void OverviewRenewRow::apply()
{
    m_title->setText(m_content.title);
    m_trailing->setText(m_content.trailing.value_or(QString()));
    m_trailing->setVisible(m_content.trailing.has_value());
    // A hidden label takes no room in the column, so the row grows only when the failure shows.
    m_failure->setVisible(m_content.renewFailed);
    m_renew->setEnabled(!m_content.isRenewing);
    // The title tells several such buttons apart when read aloud: "Renew Daily digest", not just
    // "Renew".
    m_renew->setAccessibleName(QStringLiteral("Renew ") + m_content.title);
    setAccessibleName(m_content.title);
}

// Again when the colour scheme changes.
void OverviewRenewRow::applyColors()
{
    inkWithStone(*m_title, StoneColor::text);
    inkWithStone(*m_trailing, StoneColor::textSecondary);
    inkWithStone(*m_waiting, StoneColor::textTertiary);
    inkWithStone(*m_failure, StoneColor::error);
}

void OverviewRenewRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

} // namespace quorell
