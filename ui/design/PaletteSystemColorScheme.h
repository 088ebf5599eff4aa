#pragma once

#include "ui/design/SystemColorScheme.h"

#include <QtGui/QPalette>

namespace quorell {

// Reads the scheme from the application-wide palette, which stays the one the
// platform gives as long as the app sets its colours per widget class only
// (see ThemeApplier). Qt 6.4 has no colour-scheme query of its own.
class PaletteSystemColorScheme final : public SystemColorScheme
{
    Q_OBJECT

public:
    // Needs the QGuiApplication.
    explicit PaletteSystemColorScheme(QObject *parent = nullptr);

    ColorScheme colorScheme() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FieldNotifier<PaletteSystemColorScheme, Field> m_notifier{*this, &PaletteSystemColorScheme::changed};
    QPalette m_palette;
};

} // namespace quorell
