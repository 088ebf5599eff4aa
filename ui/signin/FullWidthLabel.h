#pragma once

class QString;
class QWidget;

namespace quorell {

class PrimaryButton;

// The full-width confirming button of the onboarding screens (Start, Try
// Again, Continue): its label centred across the whole width of its
// container, at the large control size.
PrimaryButton *fullWidthLabel(const QString &title, QWidget *parent = nullptr);

} // namespace quorell
