#pragma once

class QFileDialog;
class QWidget;

namespace quorell {

class ComposerUploads;

// The photo picker: a window's dialog over image files, several at once. On
// OK the picked files become the uploads' photo selection (the first
// ComposerUploads::photoPickerLimit, in selection order); cancel does nothing.
QFileDialog *choosePhotos(QWidget *parent, ComposerUploads &uploads);

// "Choose File…": only when the uploads have a user (otherwise nothing, no
// panel); nothing waits for it (QFileDialog::open). It takes several files
// of any type and no folders, and on OK hands the files, in the panel's
// order, to the uploads, while they last.
QFileDialog *chooseFiles(QWidget *parent, ComposerUploads &uploads);

} // namespace quorell
