#pragma once

#include <QtCore/QString>

namespace quorell {

// Where a dialog that saves a file for the person opens: their Downloads
// folder (the XDG user folder, else ~/Downloads) when it is a folder, else
// their home folder. A file dialog given no folder opens in the process's
// working folder, which means nothing to the person.
QString saveDialogFolder();

} // namespace quorell
