#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The column titles above the AI connections: "AI connection" and "Used in",
// lined up with the rows. Hidden from accessibility: each row says it all.
class ProviderAccountColumnHeader final : public QWidget
{
    Q_OBJECT

public:
    explicit ProviderAccountColumnHeader(QWidget *parent = nullptr);
};

} // namespace quorell
