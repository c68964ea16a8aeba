// What assistive technology hears of the console's controls: on every page and in every dialog,
// each button, field and drop-down is named by its visible label or by what it does, in the
// current language; the object names the tests find them by are never heard.
#include "console_fixture.h"

#include "app/app_color.h"
#include "net/dio_utils.h"
#include "pages/containers/box_detail_view.h"
#include "pages/containers/mboxm_page.h"
#include "pages/ipranges/ip_config_page.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/navigation/navigation_title_bar.h"
#include "pages/pools/mpool_config_page.h"
#include "pages/power/power_supply_page.h"
#include "root/my_app.h"
#include "tv_items_view/grid_views/tv_items_grid_view.h"
#include "tv_items_view/grid_views/tv_items_header_view.h"
#include "tv_items_view/tv_items_view.h"
#include "tv_items_view/utils/tv_cell_painter.h"
#include "widgets/date_time_picker.h"
#include "widgets/dialog_helper.h"
#include "widgets/pill_button.h"
#include "widgets/segmented_control.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWindow>

#include <functional>

namespace {

QString heard(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A widget the operator acts on; the parts of a drop-down or spin box belong to it.
bool isControl(QWidget *widget)
{
    QWidget *parent = widget->parentWidget();
    if (qobject_cast<QComboBox *>(parent) || qobject_cast<QAbstractSpinBox *>(parent) ||
        widget->inherits("QTableCornerButton"))
        return false;
    if (qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
        qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget))
        return true;
    // A painted widget that takes clicks shows the hand; a view's viewport changes it as it goes.
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor &&
           !qobject_cast<QAbstractScrollArea *>(parent) && !qobject_cast<QLabel *>(widget);
}

bool hasHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return true;
    }
    return false;
}

// Widgets under root (shown or not) that would be heard by their object name and controls heard by
// no name at all; with inLanguage, also picture-only buttons and fields heard in the other language
// (the program's own name reads the same in both).
QStringList misnamed(QWidget *root, const QString &where, bool inLanguage = true)
{
    QStringList found;
    if (!root)
        return {where + QStringLiteral(": nothing to walk")};
    QList<QWidget *> widgets{root};
    widgets += root->findChildren<QWidget *>();
    const bool english = Localization::instance().isEnglish();
    for (QWidget *w : std::as_const(widgets)) {
        const QString name = heard(w);
        const QString id = w->objectName();
        const QString what =
            QStringLiteral("%1: %2 %3 \"%4\"").arg(where, QString::fromLatin1(w->metaObject()->className()), id, name);
        if (!id.isEmpty() && (name == id || w->accessibleName() == id)) {
            found << what + QStringLiteral(" is heard by its object name");
            continue;
        }
        if (!isControl(w))
            continue;
        if (name.trimmed().isEmpty()) {
            found << what + QStringLiteral(" has no name");
            continue;
        }
        auto *button = qobject_cast<QAbstractButton *>(w);
        const bool pictureOnly = button && button->text().isEmpty();
        // Painted controls (title bar icons, caption buttons); some paint a text of their own.
        const bool painted = !button && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QComboBox *>(w) &&
                             !qobject_cast<QAbstractSpinBox *>(w);
        if (!inLanguage || name == w->window()->windowTitle())
            continue;
        if (english && (pictureOnly || qobject_cast<QLineEdit *>(w)) && hasHan(name))
            found << what + QStringLiteral(" is heard in Chinese");
        if (!english && (pictureOnly || painted) && !hasHan(name))
            found << what + QStringLiteral(" is not heard in Chinese");
    }
    return found;
}

DialogFrame *openDialog()
{
    DialogFrame *found = nullptr;
    (void)waitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<DialogFrame *>(w);
                if (dialog && dialog->isVisible() && !dialog->isFinished())
                    found = dialog;
            }
            return found != nullptr;
        },
        10000);
    return found;
}

// Walks the dialog that is open and leaves it with Cancel.
QStringList walkDialog(const QString &where)
{
    DialogFrame *dialog = openDialog();
    if (!dialog)
        return {where + QStringLiteral(": no dialog opened")};
    QStringList found = misnamed(dialog, where);
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    if (!waitFor([dialog] { return dialog->isFinished(); }))
        found << where + QStringLiteral(": did not close");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return found;
}

QString heardValue(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Value) : QString();
}

// Picks item index of a drop-down as the operator does.
void choose(QComboBox *combo, int index)
{
    QVERIFY(combo);
    QVERIFY(index < combo->count());
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// What a control should be heard as: its caption as its name, what it holds as its value.
struct Heard
{
    QPointer<QWidget> control;
    QString name;
    QString value;
};

// Clicks icon n (0 edit, 1 delete) of the first row's action cell.
void clickRowIcon(TvItemsView<MinerListPageItemsPtr> *grid, int icon)
{
    QVERIFY(grid);
    int action = -1;
    for (int i = 0; i < grid->columnCount(); ++i) {
        if (grid->columnIdAt(i) == QLatin1String("caozuo"))
            action = i;
    }
    QVERIFY(action >= 0);
    grid->horizontalBar()->setValue(grid->horizontalBar()->maximum());
    const QRect cell = grid->cellRect(0, action);
    const TvCellLayout layout = TvCellPainter::layout(cell, grid->cellContent(0, action), true);
    QVERIFY(layout.iconRects.size() == 2);
    QTest::mouseClick(grid->body()->viewport(), Qt::LeftButton, {}, layout.iconRects.at(icon).center());
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { DialogHelper::resetState(); }
    void loginPage_data();
    void loginPage();
    void everyRoute_data();
    void everyRoute();
    void dialogs_data();
    void dialogs();
    void captionsWithValues_data();
    void captionsWithValues();
    void titleBarPresses_data();
    void titleBarPresses();
};

void TestAccessibleNames::loginPage_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("zh") << QStringLiteral("zh");
    QTest::newRow("en") << QStringLiteral("en");
}

void TestAccessibleNames::loginPage()
{
    QFETCH(QString, language);
    TempStore store;
    SimBackend backend;
    MyApp root;
    MainWindow *window = root.start();
    // The names follow a switch made while the page is shown.
    Localization::instance().switchLanguage(language, false);
    const QStringList found = misnamed(window, QStringLiteral("login"));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestAccessibleNames::everyRoute_data()
{
    loginPage_data();
}

void TestAccessibleNames::everyRoute()
{
    QFETCH(QString, language);
    const bool english = language == QLatin1String("en");
    ConsoleFixture f;
    // The frame opens in the other language; the names follow the operator's switch in its title bar.
    Localization::instance().switchLanguage(english ? QStringLiteral("zh") : QStringLiteral("en"), false);
    QVERIFY(f.openFrame());
    QTest::mouseClick(f.window->findChild<QWidget *>(QStringLiteral("languageIcon")), Qt::LeftButton);
    QVERIFY(waitFor([english] { return Localization::instance().isEnglish() == english && answered(); }));
    QStringList found = misnamed(f.window.get(), QStringLiteral("frame after the switch"));
    for (const AppRouter::Route &route : router().shellRoutes()) {
        QVERIFY2(f.openRoute(route.name), qPrintable(route.name));
        QVERIFY(waitFor(answered));
        found += misnamed(f.window.get(), route.name);
    }
    // The container detail view, from a row of the list.
    auto *boxes = f.openRoute<MBoxMPage>(QStringLiteral("mboxm"));
    QVERIFY(boxes);
    QVERIFY(waitFor([boxes] { return answered() && boxes->grid() && boxes->grid()->shownRowCount() > 0; }));
    QTest::mouseClick(boxes->grid()->body()->viewport(), Qt::LeftButton, {}, boxes->grid()->cellRect(0, 1).center());
    QVERIFY(waitFor([boxes] { return boxes->detailView()->isVisible() && answered(); }));
    found += misnamed(boxes->detailView(), QStringLiteral("container detail"));
    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestAccessibleNames::dialogs_data()
{
    loginPage_data();
}

void TestAccessibleNames::dialogs()
{
    QFETCH(QString, language);
    ConsoleFixture f;
    Localization::instance().switchLanguage(language, false);
    QStringList found;

    // Containers: add, edit, delete, and the target change of the detail view.
    auto *boxes = f.openPage<MBoxMPage>(QStringLiteral("leftMenu_mboxm"));
    QVERIFY(boxes);
    QVERIFY(waitFor([boxes] { return answered() && boxes->grid() && boxes->grid()->shownRowCount() > 0; }));
    QTest::mouseClick(boxes->findChild<PillButton *>(QStringLiteral("boxBatchAddButton")), Qt::LeftButton);
    found += walkDialog(QStringLiteral("container add"));
    clickRowIcon(boxes->grid(), 0);
    found += walkDialog(QStringLiteral("container edit"));
    clickRowIcon(boxes->grid(), 1);
    found += walkDialog(QStringLiteral("container delete"));
    QTest::mouseClick(boxes->grid()->body()->viewport(), Qt::LeftButton, {}, boxes->grid()->cellRect(0, 1).center());
    QVERIFY(waitFor([boxes] { return boxes->detailView()->isVisible() && answered(); }));
    auto *target = boxes->detailView()->findChild<QComboBox *>(QStringLiteral("boxTempSelectorA"));
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key_Down);
    found += walkDialog(QStringLiteral("target change"));

    // IP ranges: add and edit.
    auto *ranges = f.openPage<IpConfigPage>(QStringLiteral("leftMenu_ipconfig"));
    QVERIFY(ranges);
    QVERIFY(waitFor([ranges] { return answered() && ranges->grid() && ranges->grid()->shownRowCount() > 0; }));
    QTest::mouseClick(ranges->batchAddButton(), Qt::LeftButton);
    found += walkDialog(QStringLiteral("IP range add"));
    clickRowIcon(ranges->grid(), 0);
    found += walkDialog(QStringLiteral("IP range edit"));

    // Pools and customers.
    auto *pools = f.openPage<MPoolConfigPage>(QStringLiteral("leftMenu_mpoolconfig"));
    QVERIFY(pools);
    QVERIFY(waitFor([pools] { return pools->state()->page() > 1 && answered(); }));
    QTest::mouseClick(pools->poolAddButton(), Qt::LeftButton);
    found += walkDialog(QStringLiteral("pool add"));
    QTest::mouseClick(pools->tabs()->segmentButton(QStringLiteral("1")), Qt::LeftButton);
    QVERIFY(waitFor(answered));
    QTest::mouseClick(pools->customerAddButton(), Qt::LeftButton);
    found += walkDialog(QStringLiteral("customer"));

    // Power: the load adjustment with its daily schedule shown, and the power restriction.
    auto *power = f.openPage<PowerSupplyPage>(QStringLiteral("leftMenu_powersupply"));
    QVERIFY(power);
    QVERIFY(waitFor(answered));
    QTest::mouseClick(power->loadButton(), Qt::LeftButton);
    if (DialogFrame *dialog = openDialog()) {
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            QTest::mouseClick(box, Qt::LeftButton);
    }
    found += walkDialog(QStringLiteral("load adjustment"));
    QTest::mouseClick(power->restrictButton(), Qt::LeftButton);
    found += walkDialog(QStringLiteral("power restriction"));

    // Miners: every entry of the batch menu, and the export.
    auto *miners = f.openPage<MmMoniterPage>(QStringLiteral("leftMenu_mmmoniterpage"));
    QVERIFY(miners);
    QVERIFY(waitFor(answered));
    auto *batch = miners->findChild<QWidget *>(QStringLiteral("batchOperationButton"));
    QTest::mousePress(batch, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::mouseRelease(batch, Qt::LeftButton, {}, QPoint(12, 12));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList actions;
    for (QAction *action : menu->actions())
        actions << action->objectName();
    menu->close();
    for (const QString &name : std::as_const(actions)) {
        QTest::mousePress(batch, Qt::LeftButton, {}, QPoint(12, 12));
        QTest::mouseRelease(batch, Qt::LeftButton, {}, QPoint(12, 12));
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QAction *action = menu->findChild<QAction *>(name);
        QVERIFY2(action, qPrintable(name));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        found += walkDialog(name);
    }
    QTest::mouseClick(miners->findChild<QWidget *>(QStringLiteral("exportButton")), Qt::LeftButton);
    found += walkDialog(QStringLiteral("export"));
    // The search and value pop-ups of the column headers.
    QVERIFY(waitFor([miners] { return answered() && miners->grid() && miners->grid()->shownRowCount() > 0; }));
    TvItemsView<MinerListPageItemsPtr> *grid = miners->grid();
    for (const QString &tool : {QStringLiteral("headerSearch_ip"), QStringLiteral("headerFilter_network")}) {
        bool pressed = false;
        for (int column = 0; column < grid->columnCount() && !pressed; ++column) {
            const TvCellContent content = grid->headerContent(column);
            for (int i = 0; i < content.icons.size() && !pressed; ++i) {
                if (content.icons.at(i).name != tool)
                    continue;
                // The column in view, then its icon pressed.
                grid->horizontalBar()->setValue(grid->horizontalBar()->value() + grid->headerLabelRect(column).left());
                const TvCellLayout shown = TvCellPainter::layout(grid->headerLabelRect(column), content, true);
                QTest::mouseClick(grid->header()->viewport(), Qt::LeftButton, {}, shown.iconRects.at(i).center());
                pressed = true;
            }
        }
        QVERIFY2(pressed, qPrintable(tool));
        QWidget *popup = nullptr;
        QVERIFY(waitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }));
        found += misnamed(popup, tool);
        popup->close();
    }

    // The date and time picker of the event table.
    DateTimePicker::open(miners, DateTimePickerRequest::standard(lz(QStringLiteral("Start_Time"))), {});
    found += walkDialog(QStringLiteral("date and time"));

    found.removeDuplicates();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

void TestAccessibleNames::captionsWithValues_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("form");
    for (const char *language : {"zh", "en"}) {
        for (const char *form : {"pool add", "customer", "power restriction", "circuit selectors", "delete question",
                                 "IP ranges, three rows"})
            QTest::addRow("%s, %s", form, language) << QString::fromLatin1(language) << QString::fromLatin1(form);
    }
}

// Every control of a form that holds a value is heard by its caption with the value as its value
// (a chosen drop-down above all); the fields of a repeated form carry their row and place; the delete
// question is the dialog's description.
void TestAccessibleNames::captionsWithValues()
{
    QFETCH(QString, language);
    QFETCH(QString, form);
    const bool english = language == QLatin1String("en");
    ConsoleFixture f;
    Localization::instance().switchLanguage(language, false);
    QList<Heard> expected;
    const auto comboAt = [](QWidget *root, const char *name, int index) {
        auto *combo = root->findChild<QComboBox *>(QString::fromLatin1(name));
        choose(combo, index);
        return combo;
    };
    const auto heardAs = [&](QComboBox *combo, const QString &name) {
        expected << Heard{combo, name, combo ? combo->currentText() : QString()};
    };

    if (form == QLatin1String("pool add")) {
        auto *pools = f.openPage<MPoolConfigPage>(QStringLiteral("leftMenu_mpoolconfig"));
        QVERIFY(pools);
        QVERIFY(waitFor([pools] { return pools->state()->page() > 1 && answered(); }));
        QTest::mouseClick(pools->poolAddButton(), Qt::LeftButton);
        DialogFrame *dialog = openDialog();
        QVERIFY(dialog);
        heardAs(comboAt(dialog, "poolCustomerCombo", 0), english ? "Customer Name" : "客户名称");
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("poolNameField"));
        QTest::keyClicks(name, QStringLiteral("pool-7"));
        expected << Heard{name, english ? "Pool Name" : "矿池名称", "pool-7"};
    } else if (form == QLatin1String("customer")) {
        auto *pools = f.openPage<MPoolConfigPage>(QStringLiteral("leftMenu_mpoolconfig"));
        QVERIFY(pools);
        QVERIFY(waitFor([pools] { return pools->state()->page() > 1 && answered(); }));
        QTest::mouseClick(pools->tabs()->segmentButton(QStringLiteral("1")), Qt::LeftButton);
        QVERIFY(waitFor([pools] { return pools->state()->page() > 1 && answered(); }));
        QTest::mouseClick(pools->customerAddButton(), Qt::LeftButton);
        DialogFrame *dialog = openDialog();
        QVERIFY(dialog);
        heardAs(comboAt(dialog, "hostedModel1", 0), english ? "Model 1" : "机型 1");
        heardAs(comboAt(dialog, "hostedHashrate1", 0), english ? "Hashrate 1" : "算力 1");
        heardAs(comboAt(dialog, "customerUnitCombo", 0), english ? "Hosted Electricity Price unit" : "托管电价 单位");
        QCOMPARE(expected.at(2).value, QStringLiteral("USD/kWh"));
    } else if (form == QLatin1String("power restriction")) {
        auto *power = f.openPage<PowerSupplyPage>(QStringLiteral("leftMenu_powersupply"));
        QVERIFY(power);
        QVERIFY(waitFor([power] { return power->state()->page() > 1 && answered(); }));
        QTest::mouseClick(power->restrictButton(), Qt::LeftButton);
        DialogFrame *dialog = openDialog();
        QVERIFY(dialog);
        heardAs(comboAt(dialog, "priceSourceCombo", 0), english ? "Electricity price source" : "电价来源");
        heardAs(comboAt(dialog, "reduceWorkmodCombo", 0),
                lz(QStringLiteral("Reduce_load")) + u' ' +
                    lz(QStringLiteral("Switch_all_mining_machines_to_work_mode")));
        heardAs(comboAt(dialog, "restoreWorkmodCombo", 1),
                lz(QStringLiteral("Restore_load")) + u' ' +
                    lz(QStringLiteral("Switch_all_mining_machines_to_work_mode")));
        QCOMPARE(expected.at(1).value, english ? QStringLiteral("Normal") : QStringLiteral("正常"));
    } else if (form == QLatin1String("circuit selectors") || form == QLatin1String("delete question")) {
        auto *boxes = f.openPage<MBoxMPage>(QStringLiteral("leftMenu_mboxm"));
        QVERIFY(boxes);
        QVERIFY(waitFor([boxes] { return answered() && boxes->grid() && boxes->grid()->shownRowCount() > 0; }));
        if (form == QLatin1String("delete question")) {
            const QString name = boxes->state()->rowList()->at(0)->name;
            clickRowIcon(boxes->grid(), 1);
            DialogFrame *dialog = openDialog();
            QVERIFY(dialog);
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(dialog);
            QCOMPARE(face->text(QAccessible::Name), QStringLiteral("删除"));
            QCOMPARE(face->text(QAccessible::Description), QStringLiteral("确定要删除“%1”吗?").arg(name));
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
            return;
        }
        QTest::mouseClick(boxes->grid()->body()->viewport(), Qt::LeftButton, {},
                          boxes->grid()->cellRect(0, 1).center());
        QVERIFY(waitFor([boxes] { return boxes->detailView()->isVisible() && answered(); }));
        // The circuits show the targets the back end reports; the selector of both shows none.
        auto *a = boxes->detailView()->findChild<QComboBox *>(QStringLiteral("boxTempSelectorA"));
        auto *both = boxes->detailView()->findChild<QComboBox *>(QStringLiteral("boxTempSelectorBoth"));
        QVERIFY(a && both && a->currentIndex() >= 0 && both->currentIndex() < 0);
        QVERIFY(a->currentText().endsWith(QStringLiteral("℃")));
        heardAs(a, english ? "Target TemperatureA：" : "目标温度A：");
        heardAs(both, english ? "Target Temperature：" : "目标温度：");
    } else {
        auto *ranges = f.openPage<IpConfigPage>(QStringLiteral("leftMenu_ipconfig"));
        QVERIFY(ranges);
        QVERIFY(waitFor([ranges] { return answered() && ranges->grid(); }));
        QTest::mouseClick(ranges->batchAddButton(), Qt::LeftButton);
        DialogFrame *dialog = openDialog();
        QVERIFY(dialog);
        auto *add = dialog->findChild<QToolButton *>(QStringLiteral("ipAddRow"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTest::mouseClick(add, Qt::LeftButton);
        QList<QWidget *> tiles;
        QVERIFY(waitFor([&] {
            tiles.clear();
            for (QWidget *tile : dialog->findChildren<QWidget *>(QStringLiteral("ipRangeRow"))) {
                if (tile->isVisible())
                    tiles << tile;
            }
            return tiles.size() == 3;
        }));
        std::sort(tiles.begin(), tiles.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
        QTest::keyClicks(tiles.at(2)->findChild<QLineEdit *>(QStringLiteral("ip2")), QStringLiteral("168"));
        auto *endFour = tiles.at(2)->findChild<QLineEdit *>(QStringLiteral("ip8"));
        endFour->selectAll();
        QTest::keyClicks(endFour, QStringLiteral("20"));
        const QString range = english ? QStringLiteral("IP range") : QStringLiteral("IP范围");
        const QString start = english ? QStringLiteral("start") : QStringLiteral("起始");
        const QString end = english ? QStringLiteral("end") : QStringLiteral("结束");
        for (int r = 0; r < 3; ++r) {
            QWidget *tile = tiles.at(r);
            auto *check = tile->findChild<QCheckBox *>(QStringLiteral("ipRowCheck"));
            expected << Heard{check, QStringLiteral("%1 %2").arg(range).arg(r + 1), QString()};
            for (int i = 0; i < 8; ++i) {
                auto *field = tile->findChild<QLineEdit *>(QStringLiteral("ip%1").arg(i + 1));
                const QString name =
                    QStringLiteral("%1 %2 %3 %4").arg(range).arg(r + 1).arg(i < 4 ? start : end).arg(i % 4 + 1);
                expected << Heard{field, name, field->text()};
            }
        }
        QCOMPARE(expected.at(2 * 9 + 2).name,
                 english ? QStringLiteral("IP range 3 start 2") : QStringLiteral("IP范围 3 起始 2"));
        QCOMPARE(expected.at(2 * 9 + 2).value, QStringLiteral("168"));
        QCOMPARE(expected.at(2 * 9 + 8).value, QStringLiteral("20"));
    }

    QStringList names;
    for (const Heard &h : std::as_const(expected)) {
        QVERIFY(h.control);
        const QString what = h.control->objectName() + QStringLiteral(": ");
        QCOMPARE(what + heard(h.control), what + h.name);
        QCOMPARE(what + heardValue(h.control), what + h.value);
        names << heard(h.control);
    }
    // No two controls of the form are heard alike.
    QStringList distinct = names;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), names.size());
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<DialogFrame *>(w);
        if (dialog && dialog->isVisible() && !dialog->isFinished())
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    }
}

void TestAccessibleNames::titleBarPresses_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("menu"); // the menu a click opens; empty: the control acts at once
    QTest::newRow("site pill") << QStringLiteral("sitePill") << QStringLiteral("siteMenu");
    QTest::newRow("user icon") << QStringLiteral("userIcon") << QStringLiteral("userMenu");
    QTest::newRow("language icon") << QStringLiteral("languageIcon") << QString();
    QTest::newRow("colour switch") << QStringLiteral("colorSwitch") << QString();
}

// The title bar's controls are buttons for assistive technology and the keyboard too: a press (and
// Space, once Tab gave the focus) does what a click does. A menu a click opens beside the pointer opens
// where a click on the control's centre opens it, with the keys in it. The news icon and the latency
// are text and have no press; the pill's description is the site's name as it reads.
void TestAccessibleNames::titleBarPresses()
{
    QFETCH(QString, control);
    QFETCH(QString, menu);
    ConsoleFixture f;
    NavigationPage *frame = f.openFrame();
    QVERIFY(frame);
    // The title bar's right end on the screen, so that no menu is pushed back onto it.
    f.window->move(f.window->screen()->geometry().right() - 20 - f.window->width(), f.window->y());
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    NavigationTitleBar *bar = frame->titleBar();
    QWidget *button = bar->findChild<QWidget *>(control);
    QVERIFY(button);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(face->role(), QAccessible::Button);
    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    for (QWidget *text : {static_cast<QWidget *>(bar->newsIcon()), static_cast<QWidget *>(bar->latency())}) {
        QAccessibleActionInterface *none = QAccessible::queryAccessibleInterface(text)->actionInterface();
        QVERIFY2(!none || !none->actionNames().contains(QAccessibleActionInterface::pressAction()),
                 qPrintable(text->objectName()));
    }
    const QString site = frame->state().selectedSite->name;
    QCOMPARE(QAccessible::queryAccessibleInterface(bar->sitePill())->text(QAccessible::Description), site);

    // Tab reaches the controls in the order they are shown.
    bar->sitePill()->setFocus(Qt::TabFocusReason);
    QStringList tabbed{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabbed << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(tabbed, (QStringList{"sitePill", "colorSwitch", "userIcon", "languageIcon"}));

    const QList<std::pair<QString, std::function<void()>>> ways = {
        {QStringLiteral("press"), [actions] { actions->doAction(QAccessibleActionInterface::pressAction()); }},
        {QStringLiteral("Space"),
         [button] {
             button->setFocus(Qt::TabFocusReason);
             QTest::keyClick(button, Qt::Key_Space);
         }},
    };
    if (menu.isEmpty()) {
        // Each press switches, as each click does.
        for (const auto &[way, act] : ways) {
            const QColor colour = AppColor::main();
            const bool english = Localization::instance().isEnglish();
            act();
            if (control == QLatin1String("colorSwitch"))
                QVERIFY2(waitFor([colour] { return AppColor::main() != colour; }), qPrintable(way));
            else
                QVERIFY2(waitFor([english] { return Localization::instance().isEnglish() != english; }),
                         qPrintable(way));
        }
        return;
    }

    const auto shownMenu = [&menu] {
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return open && open->objectName() == menu && open->isVisible() ? open : nullptr;
    };
    const auto entries = [](QMenu *open) {
        QStringList texts;
        for (QAction *action : open->actions())
            texts << action->text();
        return texts;
    };
    // 20 px to the right of and below the place pressed.
    const QPoint centre = button->mapToGlobal(button->rect().center()) + QPoint(20, 20);
    // The release goes where the platform sends it: to a menu the press opened, else to the control.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QWidget *releasedOn = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : button;
    QTest::mouseRelease(releasedOn, Qt::LeftButton, {}, releasedOn->mapFromGlobal(centre - QPoint(20, 20)));
    QVERIFY(waitFor([&] { return shownMenu() != nullptr; }));
    const QRect clicked = shownMenu()->geometry();
    const QStringList clickedEntries = entries(shownMenu());
    QCOMPARE(clicked.topLeft(), centre);
    // The control is up again, not left pressed under its menu.
    const auto *pressable = qobject_cast<QAbstractButton *>(button);
    QVERIFY(pressable && !pressable->isDown());
    QTest::keyClick(shownMenu(), Qt::Key_Escape);
    QVERIFY(waitFor([] { return !QApplication::activePopupWidget(); }));

    // The keys reach the menu, as they reach a menu a click opened: Escape to the window closes it,
    // Down and Return choose its second entry (or its only one).
    QWindow *window = f.window->windowHandle();
    for (const auto &[way, act] : ways) {
        act();
        QVERIFY2(waitFor([&] { return shownMenu() != nullptr; }), qPrintable(way));
        QCOMPARE(shownMenu()->geometry(), clicked);
        QCOMPARE(entries(shownMenu()), clickedEntries);
        if (way == QLatin1String("press")) {
            QTest::keyClick(window, Qt::Key_Escape);
            QVERIFY(waitFor([] { return !QApplication::activePopupWidget(); }));
            continue;
        }
        QTest::keyClick(window, Qt::Key_Down);
        if (control == QLatin1String("sitePill"))
            QTest::keyClick(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        if (control == QLatin1String("sitePill"))
            QVERIFY(waitFor([&] { return bar->sitePill()->siteName() == frame->state().siteList.at(1).name; }));
        else
            QVERIFY(waitFor([] { return router().location() == QLatin1String("/login"); }));
    }
    if (QWidget *open = QApplication::activePopupWidget())
        open->close();
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
