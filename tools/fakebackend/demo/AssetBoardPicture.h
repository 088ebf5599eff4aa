#pragma once

#include <QtCore/QByteArray>

namespace quorell::fake::demo {

// The planning board's rendering as a real picture (a 240 by 180 PNG of
// three columns of cards), so its thumbnail shows a preview in the library
// and in the thread's asset card.
QByteArray demoBoardPicture();

} // namespace quorell::fake::demo
