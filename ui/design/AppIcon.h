#pragma once

#include <QtCore/QLatin1StringView>

class QIcon;

namespace quorell {

// The name the app's icon is installed under in the desktop's icon theme,
// and its desktop entry's name.
inline constexpr QLatin1StringView appIconName{"quorell"};

// The app's icon: the icon theme's once the app is installed, else the same
// drawing built into the app, at every size it is drawn at.
QIcon appIcon();

} // namespace quorell
