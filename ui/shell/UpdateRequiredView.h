#pragma once

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace quorell {

class InfoDictionary;

// The product's page in the app store, from the Info key; none, with one
// warning, when the key is missing or not an https address. Read once per
// process by the root.
std::optional<QUrl> appStorePageURL(const InfoDictionary &info);

// The notice that fills a window while this build is too old for the
// backend: a title, why, and a button that opens the store page. It has no
// way out; its host removes it once the condition is gone. When it comes on
// screen, screen readers are moved to it.
class UpdateRequiredView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumStackWidth = 420;
    static constexpr int stackPadding = 32;

    struct Dependencies
    {
        // None: the button does nothing.
        std::optional<QUrl> appStorePageURL;
        std::function<void(const QUrl &)> openURL;
    };

    explicit UpdateRequiredView(Dependencies dependencies, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColours();
    void openStorePage();

    Dependencies m_dependencies;
    QWidget *m_stack;
    QLabel *m_title;
    QLabel *m_message;
};

} // namespace quorell
