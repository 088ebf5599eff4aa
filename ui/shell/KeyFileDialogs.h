#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace quorell {

// Asks for the path of a key file, window-modal over parent's window: done
// runs with the chosen path, nothing runs when the person cancels. Views
// take one as a callable, so that a test may give a path without a dialog.
using KeyFileChooser = std::function<void(QWidget &parent, std::function<void(QString path)> done)>;

// Qt's own file dialog (never the desktop's, whose portal a test cannot
// type into): an existing file to import, or a file to export to, named
// "Quorell encryption key.quorellkey" in the home folder unless the person
// chooses otherwise.
void chooseKeyFileToOpen(QWidget &parent, std::function<void(QString path)> done);
void chooseKeyFileToSave(QWidget &parent, std::function<void(QString path)> done);

} // namespace quorell
