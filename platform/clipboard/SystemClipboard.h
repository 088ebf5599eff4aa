#pragma once

#include "platform/clipboard/Clipboard.h"

#include <QtCore/QMetaObject>

#include <memory>

class QMimeData;

namespace quorell {

// The desktop clipboard of the QGuiApplication. Without one (a console
// process) it holds nothing and takes nothing. Made after the application.
class SystemClipboard final : public Clipboard
{
public:
    SystemClipboard();
    SystemClipboard(const SystemClipboard &) = delete;
    SystemClipboard &operator=(const SystemClipboard &) = delete;
    ~SystemClipboard() override;

    bool setText(const QString &text, bool concealed) override;
    QString text() const override;
    void clear() override;
    qint64 changeCount() const override { return m_changes; }

private:
    qint64 m_changes = 0;
    QMetaObject::Connection m_changed;
};

// The clipboard content for a text: plain text, plus for concealed text the
// hint "x-kde-passwordManagerHint" = "secret" that Linux clipboard managers
// honour by not recording the entry, and the empty marker
// "org.nspasteboard.ConcealedType" of other platforms' managers.
std::unique_ptr<QMimeData> clipboardMimeData(const QString &text, bool concealed);

} // namespace quorell
