#pragma once

#include "ui/signin/AddProviderKeySheetFactory.h"

class QDialog;

namespace quorell {

// The add-AI-connection flow in a window-modal sheet over `over`, not yet
// opened: named "AddProviderKeySheet", deleted once closed, sized within the
// window it covers. The flow's Cancel and its end close it.
QDialog *makeAddProviderKeySheetDialog(const MakeAddProviderKeySheet &make, AddProviderKeySheetArguments arguments,
    QWidget *over);

} // namespace quorell
