/*
 * Runs the export function it was built with as a task and turns the outcome into one callback: no
 * value on success, the error's text on failure.
 */
#include "viewmodels/shell/KeyExportWriter.h"

#include "base/async/TaskHandle.h"
#include "base/error/Error.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

KeyExportWriter::KeyExportWriter(ExportKey exportKey, QObject *parent)
    : QObject(parent)
    , m_exportKey(std::move(exportKey))
{
}

void KeyExportWriter::write(QString path, QString passphrase, Done done)
{
    // The task owns copies of all it needs, so an export under way does not depend on the writer;
    // the QPointer only decides whether done is called.
    startTaskNow([self = QPointer<KeyExportWriter>(this), exportKey = m_exportKey, path = std::move(path),
                     passphrase = std::move(passphrase),
                     done = std::move(done)](CancellationToken) mutable -> QCoro::Task<void> {
        std::optional<QString> refusal;
        try {
            co_await exportKey(path, std::exchange(passphrase, QString()));
        } catch (...) {
            refusal = errorMessage(std::current_exception());
        }
        if (self)
            done(refusal);
    });
}

} // namespace quorell
