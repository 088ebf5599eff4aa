/*
 * Colours labels from an ink kept on the label itself as a dynamic property, so one colour scheme
 * follower per label can repaint it with whichever ink was set last.
 */
#include "ui/mcp/MCPLabelInk.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtCore/QVariant>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr const char *kMCPInkProperty = "quorellMCPInk";

void applyMCPLabelInk(QLabel &label, ColorScheme scheme)
{
    const auto ink = static_cast<StoneColor>(label.property(kMCPInkProperty).toInt());
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, stoneColor(ink, scheme));
    label.setPalette(palette);
}

} // namespace

void setMCPLabelInk(QLabel &label, StoneColor ink)
{
    // Read before the property is written, because its presence marks a label that already has a
    // follower. The first call registers one; later calls repaint at once, and followers don't
    // pile up.
    const bool following = label.property(kMCPInkProperty).isValid();
    label.setProperty(kMCPInkProperty, static_cast<int>(ink));
    // Inside a button a label would take the button's text role.
    label.setForegroundRole(QPalette::WindowText);
    if (following)
        applyMCPLabelInk(label, colorSchemeOf(label.palette()));
    else
        followColorScheme(label, [&label](ColorScheme scheme) { applyMCPLabelInk(label, scheme); });
}

StoneColor mcpStatusInk(MCPServerStatusTone tone)
{
    switch (tone) {
    case MCPServerStatusTone::tertiary:
        return StoneColor::textTertiary;
    case MCPServerStatusTone::error:
        return StoneColor::error;
    case MCPServerStatusTone::secondary:
        return StoneColor::textSecondary;
    }
    // Reached only by a value outside the named tones.
    return StoneColor::textSecondary;
}

} // namespace quorell
