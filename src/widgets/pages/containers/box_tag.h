#pragma once

// The small rounded tags of the container detail view: a figure and its unit on a tinted ground.
// BoxTag is the painting part, laid out once per text, so the circuit body can paint many of them
// without laying text out again; BoxTagWidget shows one tag as a widget of its own.

#include "pages/containers/box_detail_texts.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

class QPainter;

struct BoxTagStyle
{
    QColor text;
    QColor ground;
    QColor unit; // the unit's colour, when it differs from the figure's
    int padX = 6;
    int padY = 2;
    int fixedHeight = 0; // 0: the text's height and the padding

    static BoxTagStyle green();
    static BoxTagStyle red();
    // The grey tag of the strip: 18 high.
    static BoxTagStyle grey();
    // The tag of the alarm column: wider margins.
    static BoxTagStyle alarm(const BoxTagStyle &tone);
};

class BoxTag
{
public:
    BoxTag();

    void setStyle(const BoxTagStyle &style);
    // Lays out the parts that changed; nothing is laid out again while they stay the same.
    void setText(const BoxDetailTexts::TagText &text);
    const BoxDetailTexts::TagText &text() const { return m_text; }
    QSizeF size() const { return m_size; }
    // Paints in the painter's font, which the caller sets to font() once for all its tags:
    // setting a font allocates.
    void paint(QPainter &painter, const QPointF &topLeft) const;

    static QFont font();

private:
    void measure();

    BoxTagStyle m_style;
    // Made once, so painting copies them without allocating.
    QPen m_textPen;
    QPen m_unitPen;
    QPixmap m_ground;
    BoxDetailTexts::TagText m_text;
    QFont m_font;
    QStaticText m_value;
    QStaticText m_unit;
    QSizeF m_size;
    qreal m_textHeight = 0;
};

class BoxTagWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BoxTagWidget(const BoxTagStyle &style, QWidget *parent = nullptr);

    void setStyle(const BoxTagStyle &style);
    void setText(const BoxDetailTexts::TagText &text);
    // The figure and unit as shown.
    QString shownText() const { return m_tag.text().joined(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BoxTag m_tag;
};
