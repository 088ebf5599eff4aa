#pragma once

#include "viewmodels/wyrlesettings/WyrleSettingsModel.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace quorell {

// The icon of the settings page, 64 by 64: the photo cut to a circle while
// the face is a photo whose bytes decode, else the face's symbol on its
// tinted disc ("house" for a symbol this system cannot draw). Hidden from
// screen readers: the button under it names it.
class WyrleSettingsIconView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 64;

    explicit WyrleSettingsIconView(QWidget *parent = nullptr);

    void setFace(const IconFace &face, const std::optional<QByteArray> &photo);
    // Whether the photo is what it draws now.
    bool drawsPhoto() const { return m_face.isPhoto && !m_photo.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconFace m_face;
    std::optional<QByteArray> m_photoBytes;
    QImage m_photo;
};

} // namespace quorell
