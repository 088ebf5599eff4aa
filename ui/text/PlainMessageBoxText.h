#pragma once

#include <QtCore/QString>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>

namespace quorell {

// Outside text (a title, a server's sentence) as a message box's title and
// message: the box guesses each label's format, and neither is ever markup.
inline void setPlainMessageBoxText(QMessageBox &box, const QString &text, const QString &informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setInformativeText(informative);
    if (auto *message = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setTextFormat(Qt::PlainText);
}

} // namespace quorell
