#pragma once

// The rounded button of the list pages: counter chips, filter tags, the Clear and tool buttons.

#include "ui/flow_layout.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>

#include <functional>

// A rounded, self-painted button; the page decides its look through lookFor.
class PillButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor outline; // invalid: none
        QColor text;
        QString image; // icon after (trailing) or before (leading) the text
        int imageWidth = 0;
        int gap = 0;
        bool leadingImage = false;
        int radius = -1; // negative: fully rounded ends
        int fontPixelSize = 12;
        int height = 28;
        int padding = 12;
    };

    explicit PillButton(QWidget *parent = nullptr);

    std::function<Look()> lookFor;
    // The pointer entered (true) or left (false).
    std::function<void(bool)> onHover;
    // A mouse button went down on the button (before any click).
    std::function<void(QMouseEvent *)> onPress;

    // Takes the current look (text and size may change).
    void refreshLook();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The image's place, for a tap on it alone.
    QRect imageRect() const;
    // Whether the last press fell on the image.
    bool lastPressOnImage() const { return m_pressOnImage; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    Look look() const;
    QFont lookFont(const Look &look) const;

    bool m_pressOnImage = false;
};
