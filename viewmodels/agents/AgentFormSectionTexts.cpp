/*
 * Makes the agent form's texts and converts the temperature to slider steps and back. The
 * functions keep no state between calls apart from the fixed symbol list, and the two slider
 * conversions clamp to the same range.
 */
#include "viewmodels/agents/AgentFormSectionTexts.h"

#include <algorithm>
#include <cmath>

namespace quorell::agentform {

namespace {

// The Unicode space separators and the tab; line breaks stay.
bool agentFormIsBlank(QChar c)
{
    // The tab needs its own test because Unicode files it under control characters; the category
    // covers the others, the no-break space included.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

const QStringList &suggestedSymbols()
{
    // Built on the first call; later calls return a reference to the same list.
    static const QStringList symbols{
        QStringLiteral("cpu"),
        QStringLiteral("brain"),
        QStringLiteral("lightbulb"),
        QStringLiteral("paintpalette"),
        QStringLiteral("pencil"),
        QStringLiteral("magnifyingglass"),
        QStringLiteral("gearshape"),
        QStringLiteral("chart.bar.xaxis"),
        QStringLiteral("paperplane"),
        QStringLiteral("bubble.left"),
        QStringLiteral("map"),
        QStringLiteral("flask"),
        QStringLiteral("books.vertical"),
        QStringLiteral("sparkles"),
        QStringLiteral("star"),
        QStringLiteral("theatermasks"),
    };
    return symbols;
}

QString iconAccessibleValue(const QString &symbol, const std::optional<IconTint> &tint)
{
    // An agent without a tint is described as having the warm one.
    return symbol + QStringLiteral(" on ") + iconTint::displayName(tint.value_or(IconTint::warm));
}

QString instructionsHint(const QString &name)
{
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && agentFormIsBlank(name.at(start)))
        ++start;
    while (end > start && agentFormIsBlank(name.at(end - 1)))
        --end;
    // For "\tAda " start is 1 and end is 4, which leaves "Ada". In a name of blanks only, start
    // reaches end and nothing is left.
    const QString trimmed = name.mid(start, end - start);
    return QStringLiteral("What should ") + (trimmed.isEmpty() ? QStringLiteral("this agent") : trimmed)
        + QStringLiteral(" do, and how? Every reply follows this.");
}

QString temperatureText(double temperature, const QLocale &locale)
{
    return locale.toString(temperature, 'f', 1);
}

int temperatureSliderValue(double temperature)
{
    // Rounded to the nearest tenth, then clamped: 1.26 gives 13, and 2.4 gives 24 and so 20.
    return std::clamp(int(std::lround(temperature * 10)), 0, temperatureSteps);
}

double temperatureOfSliderValue(int value)
{
    return std::clamp(value, 0, temperatureSteps) / 10.0;
}

} // namespace quorell::agentform
