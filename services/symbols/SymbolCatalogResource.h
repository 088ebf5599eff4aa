#pragma once

#include <QtCore/QByteArray>

namespace quorell {

// The JSON of the symbol catalog that ships with the app.
QByteArray symbolCatalogResource();

} // namespace quorell
