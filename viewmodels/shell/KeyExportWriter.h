#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The writing of the export command's sealed key file. done gets the
// refusal's message, none when the key was written; it is called only while
// the writer lives.
class KeyExportWriter final : public QObject
{
    Q_OBJECT

public:
    // Seals the key and writes it to path (KeyTransfer::exportKey).
    using ExportKey = std::function<QCoro::Task<void>(QString path, QString passphrase)>;
    using Done = std::function<void(const std::optional<QString> &refusal)>;

    explicit KeyExportWriter(ExportKey exportKey, QObject *parent = nullptr);

    // The passphrase is dropped as soon as the export has it.
    void write(QString path, QString passphrase, Done done);

private:
    ExportKey m_exportKey;
};

} // namespace quorell
