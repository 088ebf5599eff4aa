#pragma once

#include "ui/design/SystemColorScheme.h"

namespace quorell::test {

// The system's scheme, set by the test; every set announces a change.
class FakeSystemColorScheme final : public SystemColorScheme
{
public:
    using SystemColorScheme::SystemColorScheme;

    ColorScheme colorScheme() const override { return m_scheme; }
    void setColorScheme(ColorScheme scheme)
    {
        m_scheme = scheme;
        Q_EMIT changed(Field::palette);
    }

private:
    ColorScheme m_scheme = ColorScheme::light;
};

} // namespace quorell::test
