#pragma once

#include <QtCore/QString>

// Case-insensitive keys. QString::toCaseFolded() is simple folding ("Straße"
// stays "straße"); caseFolded() is full folding ("strasse"), the same in every
// locale: no Turkish dotless-i rule. For lowercase text use QString::toLower(),
// which applies the full lowercase mappings and ignores the user's locale.
namespace quorell::text {

QString caseFolded(QStringView text);

} // namespace quorell::text
