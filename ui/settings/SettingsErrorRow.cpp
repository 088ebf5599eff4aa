/*
 * Puts a warning symbol and a wrapping label into one row widget and hands both back, the row as
 * the result and the label through the reference.
 */
#include "ui/settings/SettingsErrorRow.h"

#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

QWidget *settingsErrorRow(QLabel *&message, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(symbolLabel(u"exclamationmark.triangle.fill", TextStyle::body, StoneColor::error, row), 0,
        Qt::AlignTop);
    // The label belongs to the row, so the caller's pointer is good only as long as the row lives.
    message = timelineRowLabel(appBody(parent), StoneColor::error, row);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    line->addWidget(message, 1);
    return row;
}

} // namespace quorell
