/*
 * Paints a cooling circuit's diagram, fan panel and alarm tag as one widget from precomputed
 * state, and exposes its tags to assistive technology. The constructor first sizes the pictures
 * from their aspect ratios. setDetails and retranslate then fill the tag and label texts, and each
 * of them ends in relayout. relayout turns BoxDiagram's table into body coordinates in m_placed
 * and computes the fan panel's points. paintEvent first calls loadPictures, which renders pixmaps
 * only when the device pixel ratio changes, then draws from those stored positions. tagRect and
 * parts read the same positions, so what they report matches what is painted.
 */
#include "pages/containers/box_circuit_body.h"

#include "app/localization.h"
#include "ui/app_images.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QWindow>

#include <cmath>

using BoxDetailTexts::CircuitFigure;
using BoxDiagram::Kind;

namespace {

// Tag slots 0 to FanFrequency hold the figures that setDetails fills. The fan frequency tag is
// drawn in the fan panel rather than in the diagram.
constexpr int fanTag = int(CircuitFigure::FanFrequency);
// The last of m_tags' eight slots. setDetails never writes it, so it keeps the text set in the
// constructor.
constexpr int alarmTag = 7;
// The fan panel's label sits in the extra slot after the one label per diagram element.
constexpr int fanLabel = BoxDiagram::elementCount;
// The fan panel's column starts at x 59 in body coordinates, and each of its parts is centred in
// that column.
constexpr int fanLeft = 13 + 46;
constexpr int fanWidth = 107;
constexpr int fanPadding = 4;
constexpr auto fanImage = "images/icon_box_tu_fengshan.png";

// Left edge that centres a span of width inner in one of width outer starting at left. Integer
// division rounds down, so left 59, outer 120 and inner 81 give 59 + 19 = 78.
int centred(int left, int outer, int inner)
{
    return left + (outer - inner) / 2;
}

// Rounds a laid-out text's fractional size up, so a width of 40.2 becomes 41 and a rect built from
// it never cuts the text.
QSize textSize(const QStaticText &text)
{
    const QSizeF size = text.size();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

// One tag of a body, read by its shown text.
class BoxTagAccessible : public QAccessibleInterface
{
public:
    // Holds the body by QPointer and the tag by index. The interface turns invalid instead of
    // dangling once the body is gone. Name and rect are read from the body at each call, so they
    // follow language and layout changes.
    BoxTagAccessible(BoxCircuitBody *body, int index) : m_body(body), m_index(index) {}

    bool isValid() const override { return !m_body.isNull(); }
    // No QObject backs a single tag; the tag exists only as a region the body paints.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_body ? m_body->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_body.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_body ? m_body->tagName(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_body)
            return {};
        const QRect local = m_body->tagRect(m_index);
        // tagRect is in body coordinates, while assistive technology expects screen coordinates,
        // so only the corner is mapped and the size is kept.
        return QRect(m_body->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }

private:
    QPointer<BoxCircuitBody> m_body;
    int m_index;
};

// The body as a picture whose children are its tags.
class BoxCircuitBodyAccessible : public QAccessibleWidget
{
public:
    // Role Graphic. Its children are the eight tags in m_tags order, as counted by tagCount.
    explicit BoxCircuitBodyAccessible(BoxCircuitBody *body) : QAccessibleWidget(body, QAccessible::Graphic) {}
    // Child interfaces registered by child() are owned by QAccessible until deleted by id, so they
    // go with the body's interface.
    ~BoxCircuitBodyAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return body()->tagCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Interfaces are created lazily and in order. Asking for child 5 first registers children
        // 0 to 5, so a child's place in m_children always equals its tag index.
        while (m_children.size() <= index)
            m_children.append(
                QAccessible::registerAccessibleInterface(new BoxTagAccessible(body(), int(m_children.size()))));
        return QAccessible::accessibleInterface(m_children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only children already handed out can match; any other interface gives -1.
        for (int i = 0; i < m_children.size(); ++i) {
            if (QAccessible::accessibleInterface(m_children.at(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Hit testing runs in body coordinates against the rects tagRect reports. The first tag
        // whose rect holds the point wins.
        const QPoint local = body()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (body()->tagRect(i).contains(local))
                return child(i);
        }
        return nullptr;
    }

private:
    BoxCircuitBody *body() const { return static_cast<BoxCircuitBody *>(widget()); }

    // Mutable because the const child() fills it on demand.
    mutable QList<QAccessible::Id> m_children;
};

// Factory used for every object in the application. For anything that is not a BoxCircuitBody it
// returns null, so Qt falls back to its other factories and built-in interfaces.
QAccessibleInterface *accessibleBody(const QString &, QObject *object)
{
    if (auto *body = qobject_cast<BoxCircuitBody *>(object))
        return new BoxCircuitBodyAccessible(body);
    return nullptr;
}

} // namespace

BoxCircuitBody::BoxCircuitBody(BoxBoard circuit, QWidget *parent) : QWidget(parent), m_circuit(circuit)
{
    // Object name ends in B for board B and in A for any other board value.
    setObjectName(circuit == BoxBoard::B ? QStringLiteral("boxCircuitBodyB") : QStringLiteral("boxCircuitBodyA"));
    // The static initialiser runs once per process, however many bodies are built, so the factory
    // is installed a single time.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleBody);
        return true;
    }();
    Q_UNUSED(accessible)
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_labelFont = BoxTag::font();
    m_labelPen = QPen(QColor(0xFF999999));
    m_fanBoxPen = QPen(QColor(0xFF999999), 1);
    for (QStaticText &label : m_labels) {
        label.setTextFormat(Qt::PlainText);
        // Aggressive caching keeps each label's glyph layout between paints. retranslate prepares
        // it again whenever the text changes.
        label.setPerformanceHint(QStaticText::AggressiveCaching);
    }
    // Each diagram element that shows a figure tints that figure's tag by its tone. A figure no
    // element shows keeps the tag's default style.
    for (const BoxDiagram::Element &element : BoxDiagram::elements()) {
        if (element.kind == Kind::ValueTag || element.kind == Kind::Bypass)
            m_tags[int(element.figure)].setStyle(element.tone == BoxDiagram::Tone::Red ? BoxTagStyle::red()
                                                                                       : BoxTagStyle::green());
    }
    // The fan frequency tag is green, but with a grey unit.
    BoxTagStyle fan = BoxTagStyle::green();
    fan.unit = QColor(0xFF999999);
    m_tags[fanTag].setStyle(fan);
    // Nothing reports alarms yet: the column shows one grey tag rather than a state as if it were live.
    m_tags[alarmTag].setStyle(BoxTagStyle::alarm(BoxTagStyle::grey()));
    m_tags[alarmTag].setText({BoxDetailTexts::noValue(), {}, 0});
    // A language change relabels and repositions the diagram, then repaints. Tag texts are not
    // reread here.
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        retranslate();
        update();
    });
    // Order matters. relayout, called by both setDetails and retranslate, reads picture sizes, so
    // sizePictures runs first. retranslate runs last so the final layout uses the real label
    // texts.
    sizePictures();
    setDetails(nullptr);
    retranslate();
}

BoxCircuitBody::~BoxCircuitBody() = default;

void BoxCircuitBody::setDetails(const BoxDetailsEntity *details)
{
    // Writes only figures 0 to FanFrequency and leaves the alarm slot alone. Null details give
    // whatever circuitTag returns for no data.
    for (int figure = 0; figure <= int(CircuitFigure::FanFrequency); ++figure)
        m_tags[figure].setText(BoxDetailTexts::circuitTag(details, m_circuit, CircuitFigure(figure)));
    // Tag sizes follow their texts, and bypass and fan positions centre on tag widths, so layout
    // is redone before the repaint.
    relayout();
    update();
}

BoxDetailTexts::TagText BoxCircuitBody::figureText(CircuitFigure figure) const
{
    return m_tags[int(figure)].text();
}

QPoint BoxCircuitBody::elementPosition(int index) const
{
    // std::array::at throws std::out_of_range for an index past the table.
    return m_placed.at(index).anchor;
}

int BoxCircuitBody::tagCount() const
{
    return int(m_tags.size());
}

QString BoxCircuitBody::tagName(int index) const
{
    // A tag's accessible name is its whole text joined into one string.
    return m_tags.at(index).text().joined();
}

QRect BoxCircuitBody::tagRect(int index) const
{
    // Starts at (0, 0), which stays the result for a figure no diagram element shows.
    QPoint at;
    if (index == fanTag)
        at = m_fanTagAt;
    else if (index == alarmTag)
        at = QPoint(width() - 16 - int(m_tags[alarmTag].size().width()), 32);
    else {
        // Scans every element. If several show the same figure, the last one in table order gives
        // the position.
        for (int i = 0; i < BoxDiagram::elementCount; ++i) {
            if (m_placed[i].tag == index)
                at = m_placed[i].at;
        }
    }
    return QRect(at, m_tags.at(index).size().toSize());
}

QList<BoxCircuitBody::Part> BoxCircuitBody::parts(PartKind kind) const
{
    QList<Part> found;
    switch (kind) {
    case PartKind::Label:
        for (int i = 0; i < BoxDiagram::elementCount; ++i) {
            // Elements without a label key have text -1 and give no part.
            if (m_placed[i].text < 0)
                continue;
            // Only Label elements draw their text at their own point; the other kinds draw it at
            // second.
            const bool apart = BoxDiagram::elements()[i].kind != Kind::Label;
            found.append(
                {QRect(apart ? m_placed[i].second : m_placed[i].at, textSize(m_labels[i])), m_labels[i].text()});
        }
        found.append({QRect(m_fanLabelAt, textSize(m_labels[fanLabel])), m_labels[fanLabel].text()});
        break;
    case PartKind::Figure:
        // Figures only, so the alarm tag is left out.
        for (int figure = 0; figure <= fanTag; ++figure)
            found.append({tagRect(figure), tagName(figure)});
        break;
    case PartKind::Pipe:
        for (int i = 0; i < BoxDiagram::elementCount; ++i) {
            const BoxDiagram::Element &element = BoxDiagram::elements()[i];
            if (element.kind == Kind::Pipe)
                found.append(
                    {QRect(m_placed[i].at, QSize(int(element.size.w), int(element.size.h))), QString::number(i + 1)});
        }
        break;
    }
    return found;
}

QSize BoxCircuitBody::sizeHint() const
{
    // Fixed hint: 950 wide at least, 430 high, matching the fixed vertical size policy.
    return {minimumWidth, bodyHeight};
}

QSize BoxCircuitBody::minimumSizeHint() const
{
    return sizeHint();
}

int BoxCircuitBody::pictureIndex(const char *name, double width)
{
    for (int i = 0; i < m_pixmapCount; ++i) {
        if (qstrcmp(m_pixmaps[i].name, name) == 0 && m_pixmaps[i].width == width)
            return i;
    }
    Picture &picture = m_pixmaps.at(m_pixmapCount);
    picture.name = name;
    picture.width = width;
    const QSizeF own = AppImages::defaultSize(QString::fromLatin1(name));
    // Height keeps the picture's own aspect ratio: width 107 on a 200 by 100 picture gives 53.5,
    // rounded to 54. A picture with no known size is made square.
    const double height = own.isEmpty() ? width : width * own.height() / own.width();
    picture.size = QSize(int(std::lround(width)), int(std::lround(height)));
    return m_pixmapCount++;
}

void BoxCircuitBody::sizePictures()
{
    // The sizes come from the pictures' own aspect ratios, so the layout holds before any paint.
    m_pixmapCount = 0;
    // With the count reset, a repeated call refills the same slots in the same order.
    for (int i = 0; i < BoxDiagram::elementCount; ++i) {
        const BoxDiagram::Element &element = BoxDiagram::elements()[i];
        if (element.image)
            m_placed[i].pixmap = pictureIndex(element.image, element.size.w);
    }
    // Fan and gauge pictures are sized after the diagram's. If a diagram element already uses the
    // same name and width, they share its slot.
    m_fanPixmap = pictureIndex(fanImage, fanWidth);
    m_gaugePixmap = pictureIndex(BoxDiagram::gaugeImage, BoxDiagram::gaugeWidth);
}

void BoxCircuitBody::loadPictures()
{
    // Rendered again only when the widget moves to a screen of another pixel ratio.
    const qreal ratio = devicePixelRatioF();
    // m_pixelRatio starts at 0, so the first paint always renders.
    if (ratio == m_pixelRatio)
        return;
    m_pixelRatio = ratio;
    for (int i = 0; i < m_pixmapCount; ++i)
        m_pixmaps[i].pixmap = AppImages::pixmap(QString::fromLatin1(m_pixmaps[i].name), m_pixmaps[i].size);

    // The two long lines run from one colour into another.
    int line = 0;
    for (const BoxDiagram::Element &element : BoxDiagram::elements()) {
        // Solid pipes are filled at paint time. Only pipes whose end colours differ get a pixmap,
        // stored in m_gradients in table order, and paintEvent's counter must follow that order.
        // m_gradients.at throws on a third such pipe.
        if (element.kind != Kind::Pipe || element.from == element.to)
            continue;
        const QSize size(int(element.size.w), int(element.size.h));
        // The backing store is in device pixels: a 300 by 6 pipe at ratio 2 gets a 600 by 12
        // pixmap that draws as 300 by 6.
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Horizontal gradient across the pipe's width, from the from colour at its left to the to
        // colour at its right.
        QLinearGradient gradient(0, 0, size.width(), 0);
        gradient.setColorAt(0, QColor::fromRgba(element.from));
        gradient.setColorAt(1, QColor::fromRgba(element.to));
        painter.fillRect(QRect(QPoint(0, 0), size), gradient);
        painter.end();
        m_gradients.at(line++) = pixmap;
    }
}

void BoxCircuitBody::retranslate()
{
    // The table gives each element a position per language, so this flag must be set before
    // relayout.
    m_isChinese = !Localization::instance().isEnglish();
    setAccessibleName(BoxDetailTexts::circuitTitle(m_circuit));
    for (int i = 0; i < BoxDiagram::elementCount; ++i) {
        const char *key = BoxDiagram::elements()[i].label;
        // Elements with no label key get an empty text.
        m_labels[i].setText(key ? lz(QString::fromLatin1(key)) : QString());
        // Preparing with the label font lays the text out now, so its size is known to relayout
        // and paint does no layout.
        m_labels[i].prepare(QTransform(), m_labelFont);
    }
    m_labels[fanLabel].setText(lz(QStringLiteral("Fan_1_10_Frequency_60Hz")));
    m_labels[fanLabel].prepare(QTransform(), m_labelFont);
    relayout();
}

void BoxCircuitBody::relayout()
{
    // Without a gauge picture, a 41 by 44 fallback keeps the gauge columns' arithmetic defined.
    const QSize gauge = m_gaugePixmap >= 0 ? m_pixmaps[m_gaugePixmap].size : QSize(41, 44);
    for (int i = 0; i < BoxDiagram::elementCount; ++i) {
        const BoxDiagram::Element &element = BoxDiagram::elements()[i];
        Placed &placed = m_placed[i];
        const BoxDiagram::Point p = element.at(m_isChinese);
        // Table points are fractional and relative to the drawing area. They are rounded and then
        // shifted by diagramOrigin (190, 10).
        const QPoint at(int(std::lround(p.x)) + diagramOrigin.x(), int(std::lround(p.y)) + diagramOrigin.y());
        placed.anchor = at;
        const QSize label = textSize(m_labels[i]);
        placed.text = element.label ? i : -1;
        placed.tag = (element.kind == Kind::ValueTag || element.kind == Kind::Bypass) ? int(element.figure) : -1;
        const QSize tag = placed.tag >= 0 ? m_tags[placed.tag].size().toSize() : QSize();
        switch (element.kind) {
        case Kind::Pipe:
        case Kind::Image:
        case Kind::ValueTag:
        case Kind::Label:
            placed.at = at;
            break;
        case Kind::GaugeAbove: {
            // Label over gauge, both centred in a column as wide as the wider of the two. Label 60
            // and gauge 41 at x 100 give label x 100 and gauge x 109.
            const int column = qMax(label.width(), gauge.width());
            placed.second = QPoint(centred(at.x(), column, label.width()), at.y());
            placed.at = QPoint(centred(at.x(), column, gauge.width()), at.y() + label.height());
            break;
        }
        case Kind::GaugeBelow: {
            const int column = qMax(label.width(), gauge.width());
            placed.at = QPoint(centred(at.x(), column, gauge.width()), at.y());
            // The label starts 25 px below the gauge's bottom edge.
            placed.second = QPoint(centred(at.x(), column, label.width()), at.y() + gauge.height() + 25);
            break;
        }
        case Kind::Bypass: {
            const int column = qMax(label.width(), tag.width());
            placed.at = QPoint(centred(at.x(), column, tag.width()), at.y());
            // Tag on top with the label 6 px below, centred together the same way as the gauges.
            placed.second = QPoint(centred(at.x(), column, label.width()), at.y() + tag.height() + 6);
            break;
        }
        case Kind::LevelMark: {
            const int mark = placed.pixmap >= 0 ? m_pixmaps[placed.pixmap].size.height() : 0;
            // The picture part spans the element's width plus 30, the label part the label width
            // plus 50. Each is centred in the wider of the two, then shifted right by 30 and 50.
            // Width 20 and label 40 at x 0 give column 90, picture x 50 and label x 50 under it.
            const int top = 30 + int(element.size.w);
            const int bottom = 50 + label.width();
            const int column = qMax(top, bottom);
            placed.at = QPoint(centred(at.x(), column, top) + 30, at.y());
            placed.second = QPoint(centred(at.x(), column, bottom) + 50, at.y() + mark);
            break;
        }
        }
    }

    // The fan panel: the frequency tag, its label and the framed fans, centred on each other.
    const QSize fanTagSize = m_tags[fanTag].size().toSize();
    const QSize fanLabelSize = textSize(m_labels[fanLabel]);
    const QSize fan = m_fanPixmap >= 0 ? m_pixmaps[m_fanPixmap].size : QSize(fanWidth, fanWidth);
    // Three fans stacked with gaps of 10 and 21, padded 4 px, with 1 px of border on each side. A
    // 107 by 107 fan gives a 117 by 362 box.
    const QSize box(fan.width() + 2 * fanPadding + 2, 3 * fan.height() + 10 + 21 + 2 * fanPadding + 2);
    const int column = qMax(qMax(fanTagSize.width(), fanLabelSize.width()), box.width());
    // Tag at the top, label 4 px below it, frame 6 px below the label, all centred in the widest
    // of the three from x 59.
    m_fanTagAt = QPoint(centred(fanLeft, column, fanTagSize.width()), 0);
    m_fanLabelAt = QPoint(centred(fanLeft, column, fanLabelSize.width()), fanTagSize.height() + 4);
    m_fanBox = QRect(QPoint(centred(fanLeft, column, box.width()), m_fanLabelAt.y() + fanLabelSize.height() + 6), box);
    // Fans start inside the border and padding. The gap added after the third fan is never used.
    int y = m_fanBox.top() + 1 + fanPadding;
    for (int i = 0; i < 3; ++i) {
        m_fanAt[i] = QPoint(m_fanBox.left() + 1 + fanPadding, y);
        y += fan.height() + (i == 0 ? 10 : 21);
    }
}

void BoxCircuitBody::paintEvent(QPaintEvent *)
{
    // Renders pictures first if the pixel ratio changed, so every pixmap drawn below matches this
    // screen.
    loadPictures();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_labelFont);

    int line = 0;
    // Drawn in table order, so later elements cover earlier ones where they overlap.
    for (int i = 0; i < BoxDiagram::elementCount; ++i) {
        const BoxDiagram::Element &element = BoxDiagram::elements()[i];
        const Placed &placed = m_placed[i];
        switch (element.kind) {
        case Kind::Pipe:
            // line counts gradient pipes exactly as loadPictures did, so each pipe takes the
            // pixmap rendered for it.
            if (element.from != element.to)
                painter.drawPixmap(placed.at, m_gradients[line++]);
            else
                painter.fillRect(QRect(placed.at, QSize(int(element.size.w), int(element.size.h))),
                                 QColor::fromRgba(element.from));
            break;
        case Kind::Image:
            painter.drawPixmap(placed.at, m_pixmaps[placed.pixmap].pixmap);
            break;
        case Kind::GaugeAbove:
        case Kind::GaugeBelow:
            painter.drawPixmap(placed.at, m_pixmaps[placed.pixmap].pixmap);
            painter.setPen(m_labelPen);
            painter.drawStaticText(placed.second, m_labels[i]);
            break;
        case Kind::ValueTag:
            m_tags[placed.tag].paint(painter, placed.at);
            break;
        case Kind::Label:
            painter.setPen(m_labelPen);
            painter.drawStaticText(placed.at, m_labels[i]);
            break;
        case Kind::Bypass:
            m_tags[placed.tag].paint(painter, placed.at);
            painter.setPen(m_labelPen);
            painter.drawStaticText(placed.second, m_labels[i]);
            break;
        case Kind::LevelMark:
            painter.drawPixmap(placed.at, m_pixmaps[placed.pixmap].pixmap);
            painter.setPen(m_labelPen);
            painter.drawStaticText(placed.second, m_labels[i]);
            break;
        }
    }

    // The fan panel lies over the diagram's row.
    m_tags[fanTag].paint(painter, m_fanTagAt);
    painter.setPen(m_labelPen);
    painter.drawStaticText(m_fanLabelAt, m_labels[fanLabel]);
    // Rendered again when the frame's size or the screen's pixel ratio changes.
    if (m_fanFrame.deviceIndependentSize() != QSizeF(m_fanBox.size()) ||
        m_fanFrame.devicePixelRatio() != m_pixelRatio) {
        // The frame is rendered once per size: stroking it at every paint would allocate.
        m_fanFrame = QPixmap(m_fanBox.size() * m_pixelRatio);
        m_fanFrame.setDevicePixelRatio(m_pixelRatio);
        m_fanFrame.fill(Qt::transparent);
        QPainter frame(&m_fanFrame);
        frame.setRenderHint(QPainter::Antialiasing);
        frame.setPen(m_fanBoxPen);
        // Inset by half a pixel so the 1 px pen falls on pixel centres and the whole stroke stays
        // inside the pixmap.
        frame.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_fanBox.size())).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
    painter.drawPixmap(m_fanBox.topLeft(), m_fanFrame);
    for (const QPoint &at : m_fanAt)
        painter.drawPixmap(at, m_pixmaps[m_fanPixmap].pixmap);

    // Same point as tagRect's alarm case, recomputed from the current width.
    m_tags[alarmTag].paint(painter, QPointF(width() - 16 - m_tags[alarmTag].size().width(), 32));
}
