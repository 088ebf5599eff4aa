#pragma once

#include "viewmodels/shell/HomeController.h"

#include <functional>

class QWidget;

namespace quorell {

class CreateWyrleSheet;
struct Wyrle;

// The sheet in which a person creates a wyrle in the session of home, in
// either layout, not yet open: it writes through the session's wyrle
// service under the workspace store's account, and hands the wyrle made to
// onCreated.
CreateWyrleSheet *makeCreateWyrleSheet(const HomeController::Dependencies &deps,
    std::function<void(const Wyrle &)> onCreated, QWidget *parent);

} // namespace quorell
