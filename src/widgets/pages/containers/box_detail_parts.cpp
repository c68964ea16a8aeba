/*
 * Builds the container page's white cards from Qt layouts. BoxEnvStrip is a strip of environment
 * figures, leak tags and one shared target-temperature selector. BoxCircuitPanel is a circuit's
 * header with its own selector above a BoxCircuitBody. Both take a details pointer through
 * setDetails, which refills tag and remote texts and enables the selector as remoteAllowed
 * decides. Both also have retranslate, which redoes every language-dependent text. Each
 * constructor ends with setDetails(nullptr) and retranslate, so a new card shows the empty state
 * in the current language.
 */
#include "pages/containers/box_detail_parts.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "pages/containers/box_circuit_body.h"
#include "pages/containers/box_tag.h"
#include "ui/app_images.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using BoxDetailTexts::StripFigure;

namespace {

constexpr QRgb labelGrey = 0xFF999999;
constexpr QRgb titleColour = 0xFF333333;
constexpr auto fanImage = "images/icon_box_tu_fengshan.png";

// Starts from the application font so the family follows it; only pixel size and weight change.
QFont pixelFont(int size, bool bold = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

// Plain text format keeps values from being read as rich text. The colour goes through WindowText,
// the palette role QLabel draws its text with.
QLabel *plainLabel(QWidget *parent, int size, QRgb colour, bool bold = false)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(pixelFont(size, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(colour));
    label->setPalette(palette);
    return label;
}

QString boardSuffix(BoxBoard board)
{
    // Any board other than A and B, such as Both, gives an empty suffix.
    return board == BoxBoard::B ? QStringLiteral("B") : board == BoxBoard::A ? QStringLiteral("A") : QString();
}

} // namespace

BoxTempSelector::BoxTempSelector(BoxBoard board, QWidget *parent) : QComboBox(parent), m_board(board)
{
    setObjectName(QStringLiteral("boxTempSelector") +
                  (board == BoxBoard::Both ? QStringLiteral("Both") : boardSuffix(board)));
    setFont(pixelFont(14));
    setMinimumWidth(130);
    // Each item shows tempItemText and carries the raw value as its data.
    for (const QString &value : BoxDetailTexts::tempList())
        addItem(BoxDetailTexts::tempItemText(value), value);
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0xFFC4C4C4));
    palette.setColor(QPalette::Text, QColor::fromRgba(titleColour));
    palette.setColor(QPalette::ButtonText, QColor::fromRgba(titleColour));
    setPalette(palette);
    // retranslate sets the placeholder before the index is cleared. With index -1 the combo shows
    // that placeholder instead of an item.
    retranslate();
    setCurrentIndex(-1);
}

void BoxTempSelector::showValue(const QString &value)
{
    // Selects whatever index tempIndex gives; an index of -1 clears the selection back to the
    // placeholder.
    setCurrentIndex(BoxDetailTexts::tempIndex(value));
}

void BoxTempSelector::retranslate()
{
    setPlaceholderText(lz(QStringLiteral("Please_select")));
    setAccessibleName(BoxDetailTexts::targetTitle(m_board));
}

BoxEnvStrip::BoxEnvStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("boxEnvStrip"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(23, 16, 16, 18);
    row->setSpacing(0);

    // Each call opens a new column. A stretch of 1 goes before every column but the first, so
    // spare width spreads evenly between the columns.
    auto column = [row] {
        // Equal free space between the columns.
        if (row->count() > 0)
            row->addStretch(1);
        auto *box = new QVBoxLayout;
        box->setSpacing(0);
        box->setContentsMargins(0, 0, 0, 0);
        row->addLayout(box);
        return box;
    };
    // Each label's key and suffix are appended in step with m_labels, so index i in both lists
    // names the same label and retranslate can rebuild its text.
    auto addLabel = [this](QVBoxLayout *box, const QString &name, const QString &key, const QString &suffix) {
        QLabel *l = label(name);
        m_labelKeys.append({key, suffix});
        box->addWidget(l);
        return l;
    };
    // The gap goes above the tag, between it and the label before it.
    auto addTag = [this](QVBoxLayout *box, const QString &name, const BoxTagStyle &style, int gapAbove) {
        box->addSpacing(gapAbove);
        auto *tag = new BoxTagWidget(style, this);
        tag->setObjectName(name);
        box->addWidget(tag, 0, Qt::AlignLeft);
        return tag;
    };

    // Two end door fan columns, captioned with 01 and 02, each show the same 70 by 70 picture.
    for (const QString &number : {QStringLiteral("01"), QStringLiteral("02")}) {
        QVBoxLayout *box = column();
        addLabel(box, QStringLiteral("boxEndDoorFanLabel") + number, QStringLiteral("End_Door_Fan_01_02"), number);
        auto *fan = new QLabel(this);
        fan->setObjectName(QStringLiteral("boxEndDoorFan") + number);
        fan->setPixmap(AppImages::pixmap(QString::fromLatin1(fanImage), QSize(70, 70)));
        fan->setFixedSize(70, 70);
        box->addWidget(fan);
        box->addStretch(1);
    }

    struct TagColumn
    {
        const char *firstKey;
        QString firstSuffix;
        StripFigure first;
        const char *secondKey;
        QString secondSuffix;
        StripFigure second;
        bool green;
    };
    // Four columns of two figures each; the first two columns are green and the others grey. Tags
    // are stored by StripFigure number, which also names their objects as boxStrip followed by
    // that number.
    const TagColumn columns[] = {
        {"Outdoor_Temp", {}, StripFigure::OutdoorTemp, "Indoor_Humidity", {}, StripFigure::IndoorHumidity, true},
        {"Indoor_Temp", {}, StripFigure::IndoorTemp, "Dew_Point_Temp", {}, StripFigure::DewPoint, true},
        {"Power Distribution Cabinet", QStringLiteral("A"), StripFigure::CabinetA, "Power Distribution Cabinet",
         QStringLiteral("B"), StripFigure::CabinetB, false},
        {"Total_Power_Consumption",
         {},
         StripFigure::TotalPower,
         "Total Power",
         {},
         StripFigure::TotalConsumption,
         false},
    };
    for (const TagColumn &c : columns) {
        QVBoxLayout *box = column();
        const BoxTagStyle style = c.green ? BoxTagStyle::green() : BoxTagStyle::grey();
        const QString first = QStringLiteral("boxStrip%1").arg(int(c.first));
        const QString second = QStringLiteral("boxStrip%1").arg(int(c.second));
        addLabel(box, first + QStringLiteral("Label"), QString::fromLatin1(c.firstKey), c.firstSuffix);
        // Each tag sits 3 px under its label, and the second pair starts 11 px under the first
        // tag.
        m_tags[int(c.first)] = addTag(box, first + QStringLiteral("Tag"), style, 3);
        box->addSpacing(11);
        addLabel(box, second + QStringLiteral("Label"), QString::fromLatin1(c.secondKey), c.secondSuffix);
        m_tags[int(c.second)] = addTag(box, second + QStringLiteral("Tag"), style, 3);
        box->addStretch(1);
    }

    // Leak detection: nothing in the details reports it, so both tags stay grey and empty.
    {
        QVBoxLayout *box = column();
        for (int i = 0; i < 2; ++i) {
            const QString letter = i == 0 ? QStringLiteral("A") : QStringLiteral("B");
            if (i > 0)
                box->addSpacing(3);
            addLabel(box, QStringLiteral("boxLeakLabel") + letter, QStringLiteral("Leak_Detection"), letter);
            m_leakTags[i] = addTag(box, QStringLiteral("boxLeakTag") + letter, BoxTagStyle::grey(), 3);
            m_leakTags[i]->setText({BoxDetailTexts::noValue(), {}, 0});
        }
        box->addStretch(1);
    }

    {
        QVBoxLayout *box = column();
        m_title = plainLabel(this, 14, titleColour, true);
        m_title->setObjectName(QStringLiteral("boxStripTargetTitle"));
        box->addWidget(m_title);
        // The strip's selector covers both boards together.
        m_selector = new BoxTempSelector(BoxBoard::Both, this);
        box->addWidget(m_selector, 0, Qt::AlignLeft);
        box->addSpacing(3);
        m_remote = plainLabel(this, 14, labelGrey);
        m_remote->setObjectName(QStringLiteral("boxStripRemote"));
        // The English sentence is longer than the column: it wraps rather than being cut.
        m_remote->setWordWrap(true);
        m_remote->setMaximumWidth(180);
        box->addWidget(m_remote);
        box->addStretch(1);
    }
    // setDetails uses m_remote and m_selector, so it runs only after the last column is built.
    setDetails(nullptr);
    retranslate();
}

QLabel *BoxEnvStrip::label(const QString &objectName)
{
    // Every caption is 12 px grey and recorded in m_labels for retranslate.
    QLabel *l = plainLabel(this, 12, labelGrey);
    l->setObjectName(objectName);
    m_labels.append(l);
    return l;
}

void BoxEnvStrip::setDetails(const BoxDetailsEntity *details)
{
    // Kept so retranslate can rebuild the remote text in a new language without new details.
    m_details = details;
    for (int figure = 0; figure < int(m_tags.size()); ++figure)
        m_tags[figure]->setText(BoxDetailTexts::stripTag(details, StripFigure(figure)));
    m_remote->setText(BoxDetailTexts::remoteText(details, BoxBoard::Both));
    // The selector is enabled only when remoteAllowed returns true for these details and both
    // boards.
    m_selector->setEnabled(BoxDetailTexts::remoteAllowed(details, BoxBoard::Both));
}

void BoxEnvStrip::retranslate()
{
    // Each label is rebuilt from its key and suffix in the current language.
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(BoxDetailTexts::suffixed(m_labelKeys[i].first, m_labelKeys[i].second));
    m_title->setText(BoxDetailTexts::targetTitle(BoxBoard::Both));
    // The remote text depends on both language and details, so it is redone here from the kept
    // pointer.
    m_remote->setText(BoxDetailTexts::remoteText(m_details, BoxBoard::Both));
    m_selector->retranslate();
}

void BoxEnvStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = rect();
    constexpr qreal radius = 8;
    // White with its lower corners rounded; the top bar sits on its upper edge.
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
    path.closeSubpath();
    painter.fillPath(path, Qt::white);
}

BoxCircuitPanel::BoxCircuitPanel(BoxBoard circuit, QWidget *parent) : QWidget(parent), m_circuit(circuit)
{
    const QString letter = boardSuffix(circuit);
    setObjectName(QStringLiteral("boxCircuitPanel") + letter);
    auto *column = new QVBoxLayout(this);
    // Header and body stand 8 px apart, with 8 px of margin above and below.
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 0);
    header->setSpacing(0);
    m_tag = new QLabel(this);
    m_tag->setObjectName(QStringLiteral("boxCircuitTag") + letter);
    m_tag->setTextFormat(Qt::PlainText);
    m_tag->setFont(pixelFont(12, true));
    // Circuit tag at the top left; the stretch pushes the target column to the right edge.
    header->addWidget(m_tag, 0, Qt::AlignTop);
    header->addStretch(1);

    auto *target = new QVBoxLayout;
    target->setSpacing(3);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    m_title = plainLabel(this, 14, titleColour, true);
    m_title->setObjectName(QStringLiteral("boxCircuitTargetTitle") + letter);
    titleRow->addWidget(m_title);
    m_selector = new BoxTempSelector(circuit, this);
    titleRow->addWidget(m_selector);
    target->addLayout(titleRow);
    m_remote = plainLabel(this, 14, labelGrey);
    m_remote->setObjectName(QStringLiteral("boxCircuitRemote") + letter);
    target->addWidget(m_remote);
    header->addLayout(target);
    column->addLayout(header);

    // The body gets details through setDetails below, which forwards the same pointer.
    m_body = new BoxCircuitBody(circuit, this);
    column->addWidget(m_body);

    // Restyles the tag whenever the application's colours change, and once now.
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &BoxCircuitPanel::applyColours);
    applyColours();
    setDetails(nullptr);
    retranslate();
}

void BoxCircuitPanel::setDetails(const BoxDetailsEntity *details)
{
    m_details = details;
    m_remote->setText(BoxDetailTexts::remoteText(details, m_circuit));
    m_selector->setEnabled(BoxDetailTexts::remoteAllowed(details, m_circuit));
    // The panel's own texts are set first; the body then refreshes its tags and layout.
    m_body->setDetails(details);
}

void BoxCircuitPanel::retranslate()
{
    m_tag->setText(BoxDetailTexts::circuitTitle(m_circuit));
    m_title->setText(BoxDetailTexts::targetTitle(m_circuit));
    m_remote->setText(BoxDetailTexts::remoteText(m_details, m_circuit));
    m_selector->retranslate();
}

void BoxCircuitPanel::applyColours()
{
    const QColor main = AppColor::main();
    const QColor ground = AppColor::mainBackgrd();
    // Text in the main colour on the main background colour. The background's alpha is written
    // into rgba as a 0 to 1 fraction.
    m_tag->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); border-radius: 4px;"
                                        " padding: 4px 16px; }")
                             .arg(main.name(QColor::HexRgb))
                             .arg(ground.red())
                             .arg(ground.green())
                             .arg(ground.blue())
                             .arg(ground.alphaF()));
}

void BoxCircuitPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Unlike the strip, all four corners are rounded, with radius 8.
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
