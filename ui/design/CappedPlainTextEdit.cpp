/*
 * Lets a paste or drop through whole when it fits the room left in the box, and otherwise inserts
 * its first part and reports the cut. insertFromMimeData works out the room, fittingPart trims the
 * text to it, and cutText words the report, which goes out by signal or tool tip. Typed text and
 * text set by code don't pass through here.
 */
#include "ui/design/CappedPlainTextEdit.h"

#include <QtCore/QLocale>
#include <QtCore/QMetaMethod>
#include <QtCore/QMimeData>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QToolTip>

#include <algorithm>

namespace quorell {

CappedPlainTextEdit::CappedPlainTextEdit(qsizetype maximumCharacters, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maximumCharacters(maximumCharacters)
{
}

QString CappedPlainTextEdit::fittingPart(const QString &pasted, qsizetype room)
{
    if (pasted.size() <= room)
        return pasted;
    // Room is negative when the box already holds more than the maximum; nothing is kept then.
    qsizetype kept = std::max<qsizetype>(room, 0);
    // With room 3 and a pair at indexes 2 and 3, the cut would fall inside the pair, so 2 units
    // are kept.
    if (kept > 0 && pasted.at(kept - 1).isHighSurrogate())
        --kept;
    return pasted.first(kept);
}

QString CappedPlainTextEdit::cutText(qsizetype maximumCharacters)
{
    // The C locale of a bare session groups no digits.
    const QLocale system;
    const QLocale writer = system.language() == QLocale::C ? QLocale(QLocale::English) : system;
    return QStringLiteral("The pasted text was cut: this field takes up to %1 characters.")
        .arg(writer.toString(qlonglong(maximumCharacters)));
}

void CappedPlainTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString pasted = source->text();
    QTextCursor cursor = textCursor();
    // The document counts the paragraph separator after the last block.
    const qsizetype held = document()->characterCount() - 1;
    // The paste replaces the selection, so its length counts as room: a maximum of 100 with 95
    // held and 10 selected leaves 15.
    const qsizetype room = m_maximumCharacters - held + (cursor.selectionEnd() - cursor.selectionStart());
    if (pasted.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    cursor.insertText(fittingPart(pasted, room));
    setTextCursor(cursor);
    ensureCursorVisible();
    const QString told = cutText(m_maximumCharacters);
    if (isSignalConnected(QMetaMethod::fromSignal(&CappedPlainTextEdit::pasteCut)))
        Q_EMIT pasteCut(told);
    else
        QToolTip::showText(viewport()->mapToGlobal(cursorRect().bottomLeft()), told, this);
}

} // namespace quorell
