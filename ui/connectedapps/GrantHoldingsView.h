#pragma once

#include <QtWidgets/QWidget>

class QScrollArea;

namespace quorell {

class GrantHoldingsModel;
class SettingsForm;
enum class GrantItemKind;
struct GrantItem;

// The page "What It Can Use": what one authorization holds, each item with
// Remove (or Add Back among the removed), or "Not Authorized" when it is not
// active. Its "Tools" row pushes the built-in tools onto the SettingsSheet
// the page is in. Every button waits while any change on the page runs.
class GrantHoldingsView final : public QWidget
{
    Q_OBJECT

public:
    // Owns the model.
    explicit GrantHoldingsView(GrantHoldingsModel *model, QWidget *parent = nullptr);
    ~GrantHoldingsView() override;

    GrantHoldingsModel &model() const { return *m_model; }

private:
    void rebuild();
    QWidget *itemRow(const GrantItem &item, GrantItemKind kind, bool removed, QWidget *parent);
    void openTools();

    GrantHoldingsModel *m_model;
    QWidget *m_content = nullptr;
};

} // namespace quorell
