#pragma once

#include "base/ref/Required.h"

#include <functional>

class QDialog;
class QWidget;

namespace quorell {

struct ProviderAccount;
struct RootObjects;

// A window-modal sheet that edits one saved AI connection, not yet open;
// onComplete runs after a save or a server-type switch.
using MakeEditProviderKeySheet =
    Required<QDialog *(const ProviderAccount &account, std::function<void()> onComplete, QWidget *parent)>;

// The edit sheet over the session's AI connections and the process's
// analytics, clipboard, announcer, clock and local server probes.
MakeEditProviderKeySheet editProviderKeySheetMaker(RootObjects &root);

} // namespace quorell
