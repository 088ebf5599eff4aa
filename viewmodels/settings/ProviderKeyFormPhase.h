#pragma once

#include <QtCore/QString>

#include <utility>

namespace quorell {

// The phase of one sign-in flow of the AI connection form: a case of the
// flow's enum (which has idle and error), and for error the text shown. Two
// phases are equal when their cases are, and for error also their texts.
template <typename Case>
class ProviderKeyFormPhase
{
public:
    // Implicit, so that a phase reads and compares as its case.
    constexpr ProviderKeyFormPhase(Case value = Case::idle)
        : m_case(value)
    {
    }

    static ProviderKeyFormPhase error(QString message)
    {
        ProviderKeyFormPhase phase{Case::error};
        phase.m_message = std::move(message);
        return phase;
    }

    Case value() const { return m_case; }
    // Empty unless the case is error.
    const QString &errorMessage() const { return m_message; }

    friend bool operator==(const ProviderKeyFormPhase &, const ProviderKeyFormPhase &) = default;

private:
    Case m_case;
    QString m_message{};
};

} // namespace quorell
