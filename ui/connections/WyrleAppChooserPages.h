#pragma once

class QWidget;

namespace quorell {

class WyrleAppDetailModel;
struct WyrleAppDetailServices;
enum class WyrleAppChooser : int;

// The page the detail page pushes for a chooser, given what the binding
// holds now, whose answer the page model saves; an empty page for a
// chooser that needs the binding when there is none.
QWidget *makeWyrleAppChooserPage(WyrleAppChooser chooser, WyrleAppDetailModel &page,
    const WyrleAppDetailServices &services);

} // namespace quorell
