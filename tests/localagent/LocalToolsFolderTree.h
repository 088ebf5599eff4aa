#pragma once

// A temporary folder tree for the local tools' tests: folders, files,
// symbolic links (dangling ones too) and FIFOs at paths relative to its
// root, which is a real path.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace quorell::test {

class LocalToolsFolderTree
{
public:
    LocalToolsFolderTree();

    // The tree's real path; path("a/b") is a place below it.
    const QString &root() const { return m_root; }
    QString path(const QString &relative) const;

    // Each makes missing parent folders and returns the item's path.
    QString makeFolder(const QString &relative) const;
    QString makeFile(const QString &relative, const QByteArray &content = {}) const;
    // A link whose destination is the text as given.
    QString makeLink(const QString &relative, const QString &destination) const;
    QString makeFifo(const QString &relative) const;

    // The file's bytes; empty when it cannot be read.
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir m_directory;
    QString m_root;
};

} // namespace quorell::test
