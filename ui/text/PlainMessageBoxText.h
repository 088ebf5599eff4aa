#pragma once

#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

namespace quorell {

// Outside text (a name, a server's sentence) as a message box's message:
// the box guesses the label's format and opens its links, and outside text
// is never markup.
inline void setPlainInformativeText(QMessageBox &box, const QString &informative)
{
    box.setInformativeText(informative);
    if (auto *message = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setTextFormat(Qt::PlainText);
}

// The same for a message box's title and message.
inline void setPlainMessageBoxText(QMessageBox &box, const QString &text, const QString &informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    setPlainInformativeText(box, informative);
}

} // namespace quorell
