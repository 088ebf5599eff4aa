#pragma once

#include <QtCore/QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace quorell {

// The parts of a notice that stands above a whole screen: a card with a
// symbol in the error colour, a heading and a line under it, and a row
// where the notice may add what it offers.
struct NoticeCardParts
{
    QLabel *heading;
    QLabel *message;
    QBoxLayout *row;
};

// Lays the notice out in itself: as tall as its text, whatever room the
// screen below leaves. The labels are named namePrefix + "Heading" and
// namePrefix + "Message".
NoticeCardParts makeNoticeCard(QWidget &notice, const QString &symbol, const QString &namePrefix);

} // namespace quorell
