#pragma once

// A logged-in console against the simulated back end, with the navigation frame open and the
// miners page reached through the left menu.

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "console_fixture.h"
#include "grid_driver.h"
#include "info_toast/info_toast.h"
#include "list_page/list_page_support.h"
#include "miner_data.h"
#include "models/miner_list_page_items.h"
#include "pages/miners/mm_moniter_page.h"
#include "pages/miners/mm_moniter_page_state.h"
#include "pages/navigation/left_menu.h"
#include "pages/navigation/navigation_page.h"
#include "router/app_router.h"
#include "services/storage.h"
#include "shell/window_shell.h"
#include "sim_data.h"
#include "test_support.h"
#include "tv_items_view/tv_items_view.h"
#include "utils/warn_util.h"
#include "widgets/pill_button.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using json = nlohmann::ordered_json;

class MinersFixture : public ConsoleFixture, public GridDriver<MinersFixture>
{
public:
    static constexpr int siteId = 101;

    MinersFixture()
    {
        ListPageSupport::setClock([this] { return clockMs; });
        ListPageSupport::setUrlOpener([this](const QUrl &url) { openedUrls << url; });
        storeToken();
        // Enough miners for three pages; the back end's filters stay quick under the sanitizers.
        miners().resize(250);
    }

    ~MinersFixture() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ListPageSupport::setClock({});
        ListPageSupport::setUrlOpener({});
    }

    std::vector<json> &miners() { return server().data().miners().miners(siteId); }

    using ConsoleFixture::openPage;
    // The frame, then the miners item of the left menu; waits for the first page of rows.
    MmMoniterPage *openPage(bool waitForRows = true)
    {
        if (!openPage<MmMoniterPage>(QStringLiteral("leftMenu_mmmoniterpage")))
            return nullptr;
        if (waitForRows && !settle())
            return nullptr;
        return page();
    }

    static MmMoniterPage *page() { return content<MmMoniterPage>(); }
    static MmMoniterPageState *state() { return page() ? page()->state() : nullptr; }

    // Waits until no list page is on its way, the counters (with the pool-fault chip) are in and
    // every delayed reply has gone out.
    bool settle()
    {
        const bool ok = waitFor([this] {
            MmMoniterPageState *s = state();
            return s && !s->isLoading() && s->page() > 1 && hasChip(QStringLiteral("pool_fault")) &&
                   server().pendingDelayed() == 0;
        });
        QCoreApplication::processEvents();
        return ok;
    }

    // Waits for n requests to a path in all.
    bool waitRequests(const QString &path, int n)
    {
        return waitFor([&] { return int(server().requestsTo(path).size()) >= n; });
    }

    static bool hasChip(const QString &key)
    {
        MmMoniterPageState *s = state();
        if (!s)
            return false;
        for (const MinerChip &chip : s->chipList) {
            if (chip->key == key)
                return true;
        }
        return false;
    }

    static PillButton *chip(const QString &key)
    {
        return page() ? page()->findChild<PillButton *>(QStringLiteral("chip_") + key) : nullptr;
    }

    static void click(QWidget *widget, QPoint at = QPoint(-1, -1))
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.x() < 0 ? widget->rect().center() : at);
    }

    QString listPath() const { return QStringLiteral("miner/list/page/%1").arg(siteId); }

    // The ids of rows 0..n-1 held by the page.
    static QList<qint64> rowIds()
    {
        QList<qint64> ids;
        for (const MinerListPageItemsPtr &row : *state()->rowList())
            ids << row->id.number().value();
        return ids;
    }

    qint64 clockMs = 1'000'000;
    QList<QUrl> openedUrls;
};
