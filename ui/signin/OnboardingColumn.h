#pragma once

#include <QtCore/QMargins>

class QWidget;

namespace quorell {

// The onboarding screens' content column: at most 480 pixels wide, centred
// in the width offered, inside the given margins. The host takes content
// over as a child and gives it the whole height.
QWidget *onboardingColumn(QWidget *content, QMargins margins);

} // namespace quorell
