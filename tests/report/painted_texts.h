#pragma once

// What a painted widget shows as text: the widget is painted into a device that keeps, for every
// text drawn, its words, pixel size, colour and where its baseline starts (in the widget's own
// coordinates), so a test reads a painted cell as an operator sees it.
//
//     const PaintedTexts painted(table->scrolledPane());
//     for (const PaintedTexts::Run &run : painted.within(table->itemRect(0, column, 0))) …

#include <QColor>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

class PaintedTexts : public QPaintDevice
{
public:
    struct Run
    {
        QString text;
        int pixelSize = 0;
        QColor color;
        QPointF at;
    };

    explicit PaintedTexts(QWidget *widget) : m_size(widget->size()) { widget->render(this); }
    ~PaintedTexts() override = default;

    const QList<Run> &runs() const { return m_engine.runs; }
    // The texts whose baseline starts inside area, in the order drawn.
    QList<Run> within(const QRectF &area) const
    {
        QList<Run> found;
        for (const Run &run : m_engine.runs) {
            if (area.contains(run.at))
                found << run;
        }
        return found;
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & DirtyPen)
                m_pen = state.pen().color();
            if (state.state() & DirtyTransform)
                m_transform = state.transform();
        }
        // Only texts are kept.
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            runs << Run{item.text(), item.font().pixelSize(), m_pen, m_transform.map(p)};
        }
        Type type() const override { return QPaintEngine::User; }

        QList<Run> runs;

    private:
        QColor m_pen;
        QTransform m_transform;
    };

    QSize m_size;
    mutable Engine m_engine;
};
