/*
 * Draws the left navigation pane and routes its clicks. LeftMenu builds one LeftMenuItem per entry
 * of the static table, stacked top to bottom above a stretch. Each item paints its own background,
 * accent bar, tinted icon and label. A click navigates to the entry's route unless it is already
 * shown and then emits itemClicked. Highlighting changes only through setSelectedIndex. Language
 * changes re-label the items, and colour changes repaint them.
 */
#include "pages/navigation/left_menu.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "router/app_router.h"
#include "shell/app_fonts.h"
#include "ui/app_images.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A 44-pixel item holds the 40-pixel bar centred, leaving 2 pixels above and below.
constexpr int itemHeight = 44;
constexpr int barWidth = 4;
constexpr int barHeight = 40;
constexpr int iconSide = 16;
constexpr int iconLeft = 16;
constexpr int labelGap = 8;
// At the pane's 120-pixel width the label starts at 16 + 16 + 8 = 40 and is 120 - 40 - 6 = 74
// pixels wide.
constexpr int rightPadding = 6;
constexpr int fadeWidth = 18;
const QColor idleColor(0xFF999999);
const QColor hoverBackground(0xFFF5F6F7);

QFont menuFont(bool chinese)
{
    return AppFonts::uiFont(chinese ? 16 : 14);
}

} // namespace

LeftMenuItem::LeftMenuItem(const LeftMenuEntry &entry, QWidget *parent) : QAbstractButton(parent), m_entry(entry)
{
    setObjectName(QStringLiteral("leftMenu_") + entry.routeName);
    setCursor(Qt::PointingHandCursor);
    // Without hover events, underMouse would not trigger a repaint and the hover background would
    // not follow the mouse.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    // Starts with the Chinese size (16) to match m_chinese's initial value; setChinese switches
    // English to 14.
    setFont(menuFont(true));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(itemHeight);
}

void LeftMenuItem::setHighlighted(bool highlighted)
{
    // Repaints only on a real change, since setSelectedIndex calls this on every item.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void LeftMenuItem::setChinese(bool chinese)
{
    m_chinese = chinese;
    setFont(menuFont(chinese));
    update();
}

QSize LeftMenuItem::sizeHint() const
{
    return {LeftMenu::paneWidth, itemHeight};
}

QSize LeftMenuItem::minimumSizeHint() const
{
    return sizeHint();
}

void LeftMenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    const QColor accent = AppColor::main();

    // Highlight outranks hover: a highlighted item keeps its background while under the mouse.
    if (m_highlighted)
        painter.fillRect(r, AppColor::mainBackgrd());
    else
        painter.fillRect(r, underMouse() ? hoverBackground : QColor(Qt::white));

    if (m_highlighted) {
        // The bar at the left edge, rounded on its right side only.
        const QRectF bar(0, (r.height() - barHeight) / 2.0, barWidth, barHeight);
        QPainterPath path;
        path.moveTo(bar.topLeft());
        path.lineTo(bar.right() - 4, bar.top());
        path.quadTo(bar.topRight(), QPointF(bar.right(), bar.top() + 4));
        path.lineTo(bar.right(), bar.bottom() - 4);
        path.quadTo(bar.bottomRight(), QPointF(bar.right() - 4, bar.bottom()));
        path.lineTo(bar.bottomLeft());
        path.closeSubpath();
        painter.fillPath(path, accent);
    }

    const QColor color = m_highlighted ? accent : idleColor;
    const QRect iconRect(iconLeft, (r.height() - iconSide) / 2, iconSide, iconSide);
    // The icon takes the same colour as the label: the accent when highlighted, grey otherwise.
    painter.drawPixmap(iconRect, AppImages::tinted(m_entry.icon, iconRect.size(), color));

    const int labelLeft = iconRect.right() + 1 + labelGap;
    const QRect labelRect(labelLeft, 0, r.width() - labelLeft - rightPadding, r.height());
    const QFontMetrics metrics(font());
    painter.setFont(font());
    // The label is measured in the item's own font, which setChinese sets, so the fade decision
    // follows the language's size.
    if (metrics.horizontalAdvance(text()) <= labelRect.width()) {
        painter.setPen(color);
    } else {
        // Too long for one line: the end fades out instead of being cut hard.
        QLinearGradient fade(labelRect.right() - fadeWidth, 0, labelRect.right(), 0);
        fade.setColorAt(0, color);
        QColor clear = color;
        clear.setAlpha(0);
        fade.setColorAt(1, clear);
        painter.setPen(QPen(QBrush(fade), 1));
    }
    painter.setClipRect(labelRect);
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

const QList<LeftMenuEntry> &LeftMenu::entries()
{
    // Built once on first use. The item index is the position in this table, and routeName and
    // pageKey are not always equal.
    static const QList<LeftMenuEntry> list = {
        {QStringLiteral("Dashboard"), QStringLiteral("images/icon_left_sjzl.png"), QStringLiteral("home"),
         QStringLiteral("home")},
        {QStringLiteral("Miners_Monitoring"), QStringLiteral("images/icon_left_kjjk.png"),
         QStringLiteral("mmmoniterpage"), QStringLiteral("mmmoniterpage")},
        {QStringLiteral("Coolvane_Monitoring"), QStringLiteral("images/icon_left_kxjk.png"), QStringLiteral("mboxm"),
         QStringLiteral("mboxm")},
        {QStringLiteral("Power_Supply"), QStringLiteral("images/icon_left_dlgy.png"), QStringLiteral("powersupply"),
         QStringLiteral("powersupply")},
        {QStringLiteral("Operations_Daily_Report"), QStringLiteral("images/icon_left_ywrb.png"),
         QStringLiteral("operationconfig"), QStringLiteral("operation_maintenance_daily_report")},
        {QStringLiteral("Daily_Inspection"), QStringLiteral("images/icon_left_rcxj.png"),
         QStringLiteral("dailyinspection"), QStringLiteral("ipconfig")},
        {QStringLiteral("IP_Config"), QStringLiteral("images/icon_left_ip.png"), QStringLiteral("ipconfig"),
         QStringLiteral("ipconfig")},
        {QStringLiteral("Pools_Config"), QStringLiteral("images/icon_left_kcpz.png"), QStringLiteral("mpoolconfig"),
         QStringLiteral("mpoolconfig")},
    };
    return list;
}

LeftMenu::LeftMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("leftMenu"));
    setFixedWidth(paneWidth);
    // With WA_OpaquePaintEvent, Qt does not clear the background, so paintEvent must fill the
    // whole rect itself, which it does with white.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *layout = new QVBoxLayout(this);
    // There are 12 pixels above the first item and below the stretch, and 4 pixels between items.
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(4);
    const QList<LeftMenuEntry> &list = entries();
    for (int i = 0; i < list.size(); ++i) {
        auto *item = new LeftMenuItem(list.at(i), this);
        // i is captured by value, so each item reports its own position in entries().
        connect(item, &QAbstractButton::clicked, this, [this, i] { onItemClicked(i); });
        layout->addWidget(item);
        m_items << item;
    }
    // The stretch keeps items packed at the top whatever the pane's height.
    layout->addStretch(1);

    retranslate();
    // Labels are set before the first highlight. Item 0 starts highlighted without any navigation.
    setSelectedIndex(0);
    connect(&Localization::instance(), &Localization::languageChanged, this, &LeftMenu::retranslate);
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &LeftMenu::refreshColors);
}

void LeftMenu::retranslate()
{
    for (LeftMenuItem *item : std::as_const(m_items)) {
        item->setText(lz(item->entry().labelKey));
        item->setAccessibleName(item->text());
    }
}

void LeftMenu::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setHighlighted(i == index);
}

void LeftMenu::setChinese(bool chinese)
{
    // Changes only the fonts. The label texts follow languageChanged through retranslate.
    for (LeftMenuItem *item : std::as_const(m_items))
        item->setChinese(chinese);
}

void LeftMenu::refreshColors()
{
    for (LeftMenuItem *item : std::as_const(m_items))
        item->update();
}

void LeftMenu::onItemClicked(int index)
{
    const LeftMenuEntry &entry = entries().at(index);
    // Route names are compared as "/" plus name, so for "home" a location of "/home" skips
    // navigation.
    if (router().location() != QLatin1Char('/') + entry.routeName)
        router().goNamed(entry.routeName);
    // Emitted even when no navigation happened. The highlight is not changed here and is left to
    // whoever handles itemClicked.
    Q_EMIT itemClicked(index);
}

void LeftMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
