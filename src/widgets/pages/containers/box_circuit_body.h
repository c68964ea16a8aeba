#pragma once

// The body of one cooling-circuit panel, painted as one widget: the fan panel at the left, the
// circuit diagram (BoxDiagram's table) and the alarm column at the right.
//
// Painting lays nothing out and renders no picture: the pictures are rendered into pixmaps once
// per size and screen, label texts are laid out once per language, and tag texts once per value.

#include "pages/containers/box_detail_texts.h"
#include "pages/containers/box_diagram_table.h"
#include "pages/containers/box_tag.h"

#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>

class BoxCircuitBody : public QWidget
{
    Q_OBJECT

public:
    static constexpr int bodyHeight = 430;
    static constexpr int minimumWidth = 950;
    static constexpr int alarmWidth = 200;
    // Where the diagram's drawing area starts inside the body.
    static constexpr QPoint diagramOrigin{13 + 70 + 107, 10};

    explicit BoxCircuitBody(BoxBoard circuit, QWidget *parent = nullptr);
    ~BoxCircuitBody() override;

    BoxBoard circuit() const { return m_circuit; }
    // The figures to show; null while no details are held. Only the texts are kept.
    void setDetails(const BoxDetailsEntity *details);

    // What the figure's tag shows, and where the diagram's element (index 0 to 41) is placed, in
    // body coordinates, for the current language.
    BoxDetailTexts::TagText figureText(BoxDetailTexts::CircuitFigure figure) const;
    QPoint elementPosition(int index) const;
    // The tags as shown, for assistive technology: the fan frequency, the diagram's tags in table
    // order, then the alarm column's.
    int tagCount() const;
    QString tagName(int index) const;
    QRect tagRect(int index) const;

    // What the body shows where, in body coordinates, each with its text (a pipe's is its table
    // number): the labels (the diagram's and the fan panel's), the figures' tags and the pipes.
    enum class PartKind { Label, Figure, Pipe };
    struct Part
    {
        QRect rect;
        QString name;
    };
    QList<Part> parts(PartKind kind) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Placed
    {
        QPoint anchor;   // the element's place in the table, for the current language
        QPoint at;       // picture, pipe or the element's first part
        QPoint second;   // the label of a gauge, bypass or level mark
        int pixmap = -1; // index into m_pixmaps
        int text = -1;   // index into m_labels
        int tag = -1;    // index into m_tags
    };

    void sizePictures();
    void loadPictures();
    void retranslate();
    void relayout();
    int pictureIndex(const char *name, double width);

    BoxBoard m_circuit;
    bool m_isChinese = true;
    qreal m_pixelRatio = 0;

    // Pictures by (name, width), rendered for the current screen.
    struct Picture
    {
        const char *name = nullptr;
        double width = 0;
        QSize size;
        QPixmap pixmap;
    };
    std::array<Picture, 24> m_pixmaps{};
    int m_pixmapCount = 0;
    std::array<QPixmap, 2> m_gradients; // the supply and return lines

    std::array<QStaticText, BoxDiagram::elementCount + 1> m_labels; // per element, + the fan label
    std::array<BoxTag, 8> m_tags; // the seven figures by CircuitFigure, then the alarm column's
    std::array<Placed, BoxDiagram::elementCount> m_placed{};

    // The fan panel.
    QPoint m_fanTagAt;
    QPoint m_fanLabelAt;
    QRect m_fanBox;
    QPixmap m_fanFrame;
    std::array<QPoint, 3> m_fanAt{};
    int m_fanPixmap = -1;
    int m_gaugePixmap = -1;

    QFont m_labelFont;
    QPen m_labelPen;
    QPen m_fanBoxPen;
};
