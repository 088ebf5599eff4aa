/*
 * Builds the skeleton that dispatch rows share, and the caption buttons placed in them. The row
 * gets a zero-margin layout holding one Panel around an inner widget, whose column starts with a
 * header of symbol and title. The returned pointers let a caller go on appending to the same
 * column and title column.
 */
#include "ui/cards/DispatchTimelineRowFrame.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/Panel.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

DispatchTimelineRowFrame layDispatchTimelineRow(QWidget &row, QStringView symbol, const QString &title)
{
    auto *frame = new QWidget;
    auto *outer = new QVBoxLayout(&row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new Panel(frame, 12, 12, &row));
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel *glyph = symbolLabel(symbol, TextStyle::body, StoneColor::textTertiary, frame);
    // The symbol only decorates the title, so assistive tools get the title alone.
    hideFromAccessibility(*glyph);
    header->addWidget(glyph, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QFont titleFont = appBodyMedium(&row);
    titleFont.setWeight(QFont::DemiBold);
    QLabel *titleLabel = timelineRowLabel(titleFont, StoneColor::text, frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setText(title);
    titles->addWidget(titleLabel);
    // Stretch 1 gives the titles all the width the symbol leaves; the symbol keeps its own width
    // and stays at the top when the titles grow taller.
    header->addLayout(titles, 1);
    stack->addLayout(header);
    return {frame, stack, titles, titleLabel};
}

PlainTextButton *dispatchCaptionButton(const QString &objectName, const QString &title, const QString &symbol,
    StoneColor ink, QWidget *parent)
{
    auto *button = new PlainTextButton(title,
        {.ink = ink, .symbol = symbol, .symbolSide = symbolSide(parent, TextStyle::caption)}, parent);
    button->setObjectName(objectName);
    button->setFont(appCaption(parent));
    return button;
}

} // namespace quorell
