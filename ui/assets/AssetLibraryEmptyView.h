#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace quorell {

class SecondaryButton;

// A centred word that there is nothing to show: a symbol, a title, an
// optional description and an optional button.
class AssetLibraryEmptyView final : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString symbol;
        QString title;
        std::optional<QString> description{};
        std::optional<QString> actionTitle{};
    };

    explicit AssetLibraryEmptyView(QWidget *parent = nullptr);

    void show(const Content &content);
    using QWidget::show;

Q_SIGNALS:
    void actionTriggered();

private:
    QWidget *m_symbolSlot;
    QLabel *m_symbol = nullptr;
    QString m_symbolName;
    QLabel *m_title;
    QLabel *m_description;
    SecondaryButton *m_action;
};

} // namespace quorell
