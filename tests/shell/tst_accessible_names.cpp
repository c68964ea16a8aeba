// What assistive technology hears of the console's controls: on every page and in every dialog,
// each button, field and drop-down is named by its visible label or by what it does, in the
// current language; the object names the tests find them by are never heard.
#include "console_fixture.h"

#include "app/my_app.h"
#include "net/dio_utils.h"
#include "pages/containers/box_detail_view.h"
#include "pages/containers/mboxm_page.h"
#include "pages/ipranges/ip_config_page.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/pools/mpool_config_page.h"
#include "pages/power/power_supply_page.h"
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
    QVERIFY(waitFor(answered));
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

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessible_names.moc"
