#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace quorell {

// The partial file of a download, open for writing. Refuses a link at the
// path. Every failure throws ProtectedFileError (writeFailed) naming the file.
class PartialFile
{
public:
    explicit PartialFile(const QString &path);
    ~PartialFile();
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;

    void seek(qint64 offset);
    void write(QByteArrayView bytes);
    void truncate(qint64 length);
    // Closing twice is fine; the destructor closes and ignores failures.
    void close();

private:
    [[noreturn]] void fail(int error) const;

    QString m_name;
    int m_fd = -1;
};

} // namespace quorell
