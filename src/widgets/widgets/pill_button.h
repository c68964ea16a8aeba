#pragma once

// The rounded button of the list pages: counter chips, filter tags, the Clear and tool buttons.

#include "ui/flow_layout.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>

#include <functional>
#include <optional>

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

        bool operator==(const Look &) const = default;
    };

    explicit PillButton(QWidget *parent = nullptr);

    // The list pages' tool buttons: 32 high, 14 px text after a 16 px icon, corners of 4, outlined
    // in the main colour and filled with it when filled (the hovered state of most of them).
    static Look toolLook(bool filled, const QString &image, int gap);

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
    // Whether the pointer is over the button, as last told.
    bool hovered() const { return m_hovered; }
    // Takes the pointer's place anew and reports a change through onHover: after a pop-up or a
    // dialog had the pointer, or when the button appeared under a pointer that did not move.
    void syncHover();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Look look() const;
    QFont lookFont(const Look &look) const;

    void setHovered(bool inside);

    bool m_pressOnImage = false;
    bool m_hovered = false;
    // What the last refreshLook found: an unchanged button is neither laid out nor painted again.
    std::optional<Look> m_shownLook;
    QString m_shownText;
};
