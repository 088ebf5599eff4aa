#pragma once

#include "platform/clipboard/Clipboard.h"

#include <memory>

class QMimeData;

namespace quorell {

// The desktop clipboard of the QGuiApplication. Without one (a console
// process) it holds nothing and takes nothing.
class SystemClipboard final : public Clipboard
{
public:
    bool setText(const QString &text, bool concealed) override;
    QString text() const override;
};

// The clipboard content for a text: plain text, plus for concealed text the
// hint "x-kde-passwordManagerHint" = "secret" that Linux clipboard managers
// honour by not recording the entry.
std::unique_ptr<QMimeData> clipboardMimeData(const QString &text, bool concealed);

} // namespace quorell
