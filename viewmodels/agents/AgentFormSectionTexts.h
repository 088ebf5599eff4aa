#pragma once

#include "models/workspace/IconTint.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell::agentform {

// The icons the picker suggests before a search.
const QStringList &suggestedSymbols();
// The icon button's accessibility value: "cpu on Sand".
QString iconAccessibleValue(const QString &symbol, const std::optional<IconTint> &tint);
// "What should <name> do, and how? Every reply follows this.", the name cut
// of blanks and tabs at both ends, "this agent" when nothing is left.
QString instructionsHint(const QString &name);
// One fractional digit in the locale: "0.7", "2,0".
QString temperatureText(double temperature, const QLocale &locale);

// The slider moves in tenths from 0 to 2.
inline constexpr int temperatureSteps = 20;
int temperatureSliderValue(double temperature);
double temperatureOfSliderValue(int value);

} // namespace quorell::agentform
