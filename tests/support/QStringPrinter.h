#pragma once

// Every test source sees this printer (the test targets include it first), so
// a failed comparison of texts prints them readably, the same way everywhere.

#include <QtCore/QString>

#include <iosfwd>

// gtest finds a printer by argument-dependent lookup, so this one lives in
// QString's namespace, the global one.
void PrintTo(const QString &text, std::ostream *out);
