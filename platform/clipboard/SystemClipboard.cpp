/*
 * Reads and writes the desktop clipboard through Qt, looking it up afresh on each call, so the
 * object keeps no pointer to it. Its own state is a change counter, raised by a signal connection
 * that lasts from construction to destruction.
 */
#include "platform/clipboard/SystemClipboard.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace quorell {

namespace {

QClipboard *systemClipboard()
{
    // The cast gives null both without an application object and with a plain QCoreApplication;
    // QGuiApplication::clipboard() needs the GUI kind.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

std::unique_ptr<QMimeData> clipboardMimeData(const QString &text, bool concealed)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (concealed) {
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        data->setData(QStringLiteral("org.nspasteboard.ConcealedType"), QByteArrayLiteral(""));
    }
    return data;
}

SystemClipboard::SystemClipboard()
{
    // The platform reports our own writes and other programs' alike.
    if (QClipboard *clipboard = systemClipboard())
        m_changed = QObject::connect(clipboard, &QClipboard::dataChanged, [this] { ++m_changes; });
}

SystemClipboard::~SystemClipboard()
{
    // The connected lambda captures this and has no receiver object that would end it, so without
    // this line a later change would write to a destroyed counter.
    QObject::disconnect(m_changed);
}

bool SystemClipboard::setText(const QString &text, bool concealed)
{
    QClipboard *clipboard = systemClipboard();
    if (!clipboard)
        return false;
    // QClipboard takes ownership of the data, hence release().
    clipboard->setMimeData(clipboardMimeData(text, concealed).release());
    // The clipboard answers with what it now holds; a refused write leaves
    // something else there.
    return clipboard->text() == text;
}

QString SystemClipboard::text() const
{
    const QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->text() : QString();
}

void SystemClipboard::clear()
{
    if (QClipboard *clipboard = systemClipboard())
        clipboard->clear();
}

} // namespace quorell
