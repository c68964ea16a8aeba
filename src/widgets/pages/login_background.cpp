#include "pages/login_background.h"

#include "ui/app_images.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

namespace LoginBackground {

namespace {

// The background picture's own proportions; it is scaled to cover whatever the window is.
constexpr QSize artSize{1206, 720};
constexpr int cardRadius = 16;

// Cover: the picture scaled until it fills the page, proportions kept.
QSize coverSize(const QSize &page)
{
    return artSize.scaled(page, Qt::KeepAspectRatioByExpanding);
}

// Everything behind the controls: the picture (covering the page, centred), the card's soft
// shadow, its glass (white at 20 % over the picture) and a light rim.
void paint(QPainter &painter, const QImage &art, const QSize &size)
{
    const QRectF card(cardRect(size));
    const QSize scaled = coverSize(size);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), art);

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath glass;
    glass.addRoundedRect(card, cardRadius, cardRadius);
    painter.save();
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0, 0), QSizeF(size)));
    painter.setClipPath(outside.subtracted(glass)); // the shadow stays outside the glass
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1F, 0x2D, 0x3A, 3));
    for (int i = 1; i <= 14; ++i)
        painter.drawRoundedRect(card.adjusted(-i, -i + 8, i, i + 8), cardRadius + i, cardRadius + i);
    painter.restore();
    painter.fillPath(glass, QColor(255, 255, 255, 51));
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
}

} // namespace

QRect cardRect(const QSize &page)
{
    const int x = qMax(40, page.width() * 150 / artSize.width());
    const int y = qMax(captionHeight, (page.height() - cardSize.height()) / 2);
    return QRect(QPoint(x, y), cardSize);
}

QImage draw(const QSize &pageSize, qreal ratio)
{
    const QImage picture = AppImages::drawHere(QStringLiteral("images/login_bgd.png"), coverSize(pageSize), ratio);
    if (picture.isNull())
        return QImage();
    QImage page(pageSize * ratio, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(ratio);
    page.fill(QColor(0xFFEFF4F2));
    QPainter painter(&page);
    paint(painter, picture, pageSize);
    return page;
}

} // namespace LoginBackground
