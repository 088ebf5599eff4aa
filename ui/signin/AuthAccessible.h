#pragma once

class QWidget;

namespace quorell {

// Makes the sign-in screens' stateful elements (AuthPrimaryButton,
// MethodButton, PasswordRuleCell) one accessible element each whose value is
// the element's accessibleValue(), read ahead of its description too, and
// reports a change of that value.
void installAuthAccessible();
void notifyAuthAccessibleValueChanged(QWidget &element);

} // namespace quorell
