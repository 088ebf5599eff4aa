#pragma once

#include <QtCore/QString>

namespace quorell {

// The name people see for a provider key: a fixed table looked up without
// regard to case; a key the table lacks reads as its words, "_" taken for a
// blank, each capitalised ("deep_seek" gives "Deep Seek").
QString providerDisplayName(const QString &provider);

} // namespace quorell
