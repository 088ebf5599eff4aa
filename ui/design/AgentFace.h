#pragma once

#include "models/workspace/IconTint.h"
#include "ui/design/StonePalette.h"

#include <QtWidgets/QWidget>

#include <optional>

class QPainter;
class QRectF;

namespace quorell {

struct Role;

// What an agent's face is drawn from: its icon symbol and tint, and the slug
// of its model's provider.
struct AgentFaceLook
{
    std::optional<QString> symbol{};
    std::optional<IconTint> tint{};
    std::optional<QString> provider{};

    bool operator==(const AgentFaceLook &) const = default;

    // The role's symbol, tint and provider.
    static AgentFaceLook of(const Role &role);
};

// The agent's symbol disc ("cpu" on "warm" when it has none) and, for a
// provider with a logo, the logo badge set into a notch at the disc's top
// right, with a gap ring around it.
void paintAgentFace(QPainter &painter, const QRectF &square, const AgentFaceLook &look, ColorScheme scheme);

// The face as a view, exactly size by size, hidden from accessibility.
class AgentFace final : public QWidget
{
    Q_OBJECT

public:
    AgentFace(const AgentFaceLook &look, int size, QWidget *parent = nullptr);

    const AgentFaceLook &look() const { return m_look; }
    // Idempotent; repaints only on a change.
    void setLook(const AgentFaceLook &look);
    // Whether this look draws a provider badge.
    static bool hasBadge(const AgentFaceLook &look);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentFaceLook m_look;
};

} // namespace quorell
