#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace quorell {

// The title of a stored skill. A file named "SKILL.md" (the last component
// of sourceURI, exactly) may name its skill in the "name:" line of a front
// matter between two "---" lines; that name is taken only when it reads as a
// plain one-line name without doubt. Every other case falls back to
// folderName (the repository's name for a file at its root), or to
// fileBaseName when that is empty; a file of any other name is titled
// fileBaseName. Pure; any thread.
QString skillTitle(const QString &content, const QString &sourceURI, const QString &folderName,
    const QString &fileBaseName);

// The net bracket depth of a one-line flow collection, quotes and a trailing
// comment taken into account: 1 or more means it goes on in later lines. May
// be negative.
int flowCollectionDepth(QStringView text);

} // namespace quorell
