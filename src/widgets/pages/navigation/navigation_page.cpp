/*
 * Builds the frame shown around each page after login: a title bar on top, and below it the left
 * menu beside a page area that holds one page on a white card with rounded corners. View state
 * lives in m_state, and rebuild() pushes it into the title bar and menu after every change. A site
 * choice runs in steps. getNetMinerListSelector loads the list and selects a site; pickSite shows
 * and stores a pick and starts m_siteTimer; the timeout calls getNetSiteListAll, whose reply makes
 * the site the one in use and fires ChangePoolEven so pages reload. Until that reply a loading
 * cover hides the page, and a failed reply restores the site in use.
 */
#include "pages/navigation/navigation_page.h"

#include "app/app_color.h"
#include "app/even/event_bus.h"
#include "app/localization.h"
#include "app/safe_text.h"
#include "net/address/endpoints.h"
#include "net/dio_utils.h"
#include "pages/navigation/left_menu.h"
#include "pages/navigation/navigation_title_bar.h"
#include "services/pref_keys.h"
#include "services/selected_site.h"
#include "services/storage.h"
#include "shell/app.h"
#include "shell/app_fonts.h"
#include "shell/window_shell.h"
#include "utils/warn_util.h"
#include "widgets/dialog_helper.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The site list and the chosen site's details, as the frame loads them.
Q_LOGGING_CATEGORY(lcSites, "zorvek.sites")

const QColor bodyBackground(0xFFF4F5F7);
// Gap in pixels between the card and the page area's left, top and right edges; the bottom has
// none.
constexpr int pageInset = 15;
// Radius of the card's corners, which is also the side of each square CornerPatch.
constexpr int pageRadius = 10;
// Width in pixels of the shadow gradient along the page area's left edge.
constexpr int shadowWidth = 6;
// Added to the press point so pop-up menus open below and to the right of it.
constexpr QPoint menuOffset(20, 20);

// Covers one corner of the page with the body colour outside a quarter circle, so the page looks
// rounded whatever it paints itself.
class CornerPatch : public QWidget
{
public:
    // Mouse events pass through to the page underneath. The patch is one radius square, so it
    // covers exactly a quarter of the circle drawn in paintEvent.
    CornerPatch(Qt::Corner corner, QWidget *parent) : QWidget(parent), m_corner(corner)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(pageRadius, pageRadius);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The circle's diameter is twice the radius, and it is moved so its centre sits on the
        // patch's inner corner. With radius 10, the top-right patch gets a circle spanning x
        // -10..10 and y 0..20, centred on (0,10), the patch's bottom-left corner.
        const qreal d = 2 * pageRadius;
        QRectF circle(0, 0, d, d);
        switch (m_corner) {
        case Qt::TopLeftCorner:
            break;
        case Qt::TopRightCorner:
            circle.moveLeft(-pageRadius);
            break;
        case Qt::BottomLeftCorner:
            circle.moveTop(-pageRadius);
            break;
        case Qt::BottomRightCorner:
            circle.moveTopLeft(QPointF(-pageRadius, -pageRadius));
            break;
        }
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath inside;
        inside.addEllipse(circle);
        // Only the part outside the circle is filled; the quarter inside stays see-through to the
        // card.
        painter.fillPath(outside.subtracted(inside), bodyBackground);
    }

private:
    Qt::Corner m_corner;
};

// The text of a JSON id for comparing ids that come as numbers or texts.
QString idText(const nlohmann::ordered_json &value)
{
    // Strings give their text and integers their decimal digits, so id 5 and id "5" both compare
    // as "5". Any other value falls back to its JSON dump.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number_unsigned())
        return QString::number(value.get<quint64>());
    return QString::fromStdString(value.dump());
}

// Returns nullopt when the key is absent or null. A string gives its text; any other value gives
// its dump, so 3 gives "3".
std::optional<QString> unitText(const nlohmann::ordered_json &element)
{
    const auto it = element.find("contract_power_unit");
    if (it == element.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// Writes red, green, blue and alpha, each as an integer 0..255, into a style-sheet rgba() term.
QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

// The body right of the menu: a light background with a soft shadow along the menu's edge and
// the page inset on a white card with rounded corners.
class NavigationPageArea : public QWidget
{
public:
    // The card fills the area inside the inset, and pages later go into the card's own zero-margin
    // layout. The four patches are created top-left, top-right, bottom-left, bottom-right, and
    // placeCorners relies on that order by index.
    explicit NavigationPageArea(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("navigationPageArea"));
        // paintEvent fills the whole rect, so Qt need not clear the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(pageInset, pageInset, pageInset, 0);
        layout->setSpacing(0);
        m_card = new QWidget(this);
        m_card->setObjectName(QStringLiteral("navigationPageCard"));
        m_card->setAutoFillBackground(true);
        QPalette palette = m_card->palette();
        palette.setColor(QPalette::Window, Qt::white);
        m_card->setPalette(palette);
        auto *cardLayout = new QVBoxLayout(m_card);
        cardLayout->setContentsMargins(0, 0, 0, 0);
        cardLayout->setSpacing(0);
        layout->addWidget(m_card);
        for (Qt::Corner corner : {Qt::TopLeftCorner, Qt::TopRightCorner, Qt::BottomLeftCorner, Qt::BottomRightCorner})
            m_corners << new CornerPatch(corner, m_card);
    }

    // Puts page into the card; null leaves the card empty. The old page is taken out of the layout
    // and hidden at once, but deleted only after control returns to the event loop.
    void setPage(QWidget *page)
    {
        if (m_page) {
            m_card->layout()->removeWidget(m_page);
            m_page->hide();
            m_page->deleteLater(); // navigation may start from inside the old page
        }
        // m_page is a QPointer, so a page deleted elsewhere reads as null and is not removed
        // again.
        m_page = page;
        if (page) {
            page->setParent(m_card);
            m_card->layout()->addWidget(page);
            page->show();
        }
        // A page newly parented to the card stacks above the patches, so they are placed and
        // raised again.
        placeCorners();
    }
    QWidget *page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The card's size follows the area's, so the patches move to its new corners.
        placeCorners();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), bodyBackground);
        // A gradient from black at alpha 22 to clear across the first 6 pixels, with a 1-pixel
        // line at x 0 drawn over it.
        QLinearGradient shadow(0, 0, shadowWidth, 0);
        shadow.setColorAt(0, QColor(0, 0, 0, 22));
        shadow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(QRect(0, 0, shadowWidth, height()), shadow);
        painter.fillRect(QRect(0, 0, 1, height()), QColor(0xFFE6E8EB));
    }

private:
    void placeCorners()
    {
        // Layouts settle the card's size later; place the patches once it has one.
        QTimer::singleShot(0, this, [this] {
            const QSize s = m_card->size();
            // Indices follow construction order: 0 top-left, 1 top-right, 2 bottom-left, 3
            // bottom-right. For example, a 400×300 card puts patch 3 at (390, 290).
            m_corners.at(0)->move(0, 0);
            m_corners.at(1)->move(s.width() - pageRadius, 0);
            m_corners.at(2)->move(0, s.height() - pageRadius);
            m_corners.at(3)->move(s.width() - pageRadius, s.height() - pageRadius);
            // Raised every time so a page added after the patches cannot paint over them.
            for (QWidget *corner : std::as_const(m_corners))
                corner->raise();
        });
    }

    QWidget *m_card = nullptr;
    QPointer<QWidget> m_page;
    QList<QWidget *> m_corners;
};

NavigationPage::NavigationPage(QWidget *page, QWidget *parent) : ShellFrame(parent)
{
    setObjectName(QStringLiteral("navigationPage"));

    m_titleBar = new NavigationTitleBar(this);
    m_leftMenu = new LeftMenu(this);
    m_pageArea = new NavigationPageArea(this);

    // The page area takes all extra width beside the menu, and the body takes all extra height
    // under the title bar.
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_leftMenu);
    body->addWidget(m_pageArea, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    layout->addLayout(body, 1);

    // A one-shot wait between a pick and its details request. pickSite restarts it, so a quick run
    // of picks sends one request, for the last site picked.
    m_siteTimer = new QTimer(this);
    m_siteTimer->setObjectName(QStringLiteral("siteTimer"));
    m_siteTimer->setSingleShot(true);
    m_siteTimer->setInterval(siteReloadDelayMs);
    connect(m_siteTimer, &QTimer::timeout, this, [this] {
        // The details are requested for whichever site is selected when the wait ends.
        if (m_state.selectedSite)
            getNetSiteListAll(*m_state.selectedSite);
    });

    connect(m_titleBar->logo(), &QAbstractButton::clicked, this, &NavigationPage::onLogoClicked);
    connect(m_titleBar->sitePill(), &TitleButton::pressedAt, this, &NavigationPage::onSitePillPressed);
    connect(m_titleBar->colorSwitch(), &QAbstractButton::clicked, this, &NavigationPage::switchColor);
    connect(m_titleBar->userIcon(), &TitleButton::pressedAt, this, &NavigationPage::openUserMenu);
    // The language switches on press, not on release.
    connect(m_titleBar->languageIcon(), &QAbstractButton::pressed, this, &NavigationPage::switchLanguage);
    connect(m_titleBar->languageIcon(), &TitleIcon::hoveredChanged, this, [this](bool hovered) {
        m_state.languageHover = hovered;
        rebuild();
    });
    connect(m_leftMenu, &LeftMenu::itemClicked, this, &NavigationPage::onMenuItemClicked);
    // A colour change made anywhere repaints the bar and menu in the new accent.
    connect(AppColor::notifier(), &AppColorNotifier::changed, this, &NavigationPage::rebuild);
    connect(&Localization::instance(), &Localization::languageChanged, this, [this] {
        // Any locale other than en_US counts as Chinese.
        m_state.isChinese = Localization::instance().localeIdentifier() != QLatin1String("en_US");
        rebuild();
    });

    // The reload after a pick's details ends the pending pick: the page then holds the picked site.
    eventBus().on<ChangePoolEven>(this, [this](const ChangePoolEven &) { updatePickCover(); });

    // No site is selected yet, so notePageLoad inside setContent marks nothing.
    if (page)
        setContent(page);

    // Opening the frame.
    m_state.isChinese = Localization::instance().localeIdentifier() != QLatin1String("en_US");
    // getUserInfo runs before the first rebuild, so the bar opens with the stored site and colour;
    // the reply to the list request arrives later.
    getUserInfo();
    rebuild();
    getNetMinerListSelector();
}

NavigationPage::~NavigationPage() = default;

// Runs before the swap, so a page shown while a pick is pending sets m_pickServed.
void NavigationPage::setContent(QWidget *page)
{
    notePageLoad();
    m_pageArea->setPage(page);
}

QWidget *NavigationPage::content() const
{
    return m_pageArea->page();
}

void NavigationPage::setSiteReloadDelay(int milliseconds)
{
    m_siteTimer->setInterval(milliseconds);
}

void NavigationPage::getUserInfo()
{
    // The stored site becomes both the shown site and the site in use, so no pick is pending at
    // start.
    if (std::optional<SiteListSimpleEntity> site = SelectedSite::load()) {
        m_state.selectedSite = site;
        m_siteInUse = std::move(site);
    }

    // The colour shown always matches colorName, so every press of the switch changes it.
    m_state.colorName = Storage::getString(PrefKeys::appColor);
    // With no stored colour, blue is chosen and saved.
    if (m_state.colorName.isEmpty()) {
        m_state.colorName = blue;
        Storage::setString(PrefKeys::appColor, blue);
    }
    if (m_state.colorName == blue)
        AppColor::setMain(QColor::fromRgba(AppColor::blue));
    else if (m_state.colorName == green)
        AppColor::setMain(QColor::fromRgba(AppColor::green));
}

void NavigationPage::getNetMinerListSelector(std::function<void()> done)
{
    // The reply runs with this frame as its context. The failure path and both success paths each
    // call done before emitting siteListLoaded, so a waiting menu press is released in every case.
    DioUtils::getInstance().getRequest(
        Endpoints::url(Endpoints::siteListSimple), nlohmann::ordered_json(), this,
        [this, done = std::move(done)](const ResponseInfo &response) {
            // A failed request, a missing body and a non-array body all count as failure. The log
            // shows the client's message only when the request itself failed.
            if (!response.success || !response.data || !response.data->is_array()) {
                qCWarning(lcSites).noquote()
                    << "site list not loaded:"
                    << SafeText::logLine(response.success ? QStringLiteral("no list") : response.message);
                if (done)
                    done();
                Q_EMIT siteListLoaded(false);
                return;
            }
            QList<SiteListSimpleEntity> sites;
            // Elements that fromJson rejects are dropped; the rest keep reply order.
            for (const nlohmann::ordered_json &element : *response.data) {
                if (std::optional<SiteListSimpleEntity> site = SiteListSimpleEntity::fromJson(element))
                    sites << *site;
            }
            m_state.siteList = sites;

            // A stored site leaves m_siteInUse alone, so a pick stored by pickSite stays pending.
            // With no stored site, the first entry goes straight into use because nothing was in
            // use before.
            if (std::optional<SiteListSimpleEntity> stored = SelectedSite::load()) {
                // A stored site stays selected even when the list no longer holds it.
                m_state.selectedSite = std::move(stored);
            } else if (!sites.isEmpty()) {
                m_state.selectedSite = sites.first();
                m_siteInUse = sites.first();
                SelectedSite::store(sites.first());
            } else {
                rebuild();
                if (done)
                    done();
                Q_EMIT siteListLoaded(true);
                return;
            }
            // Details are requested at once here, without m_siteTimer.
            getNetSiteListAll(*m_state.selectedSite);
            rebuild();
            if (done)
                done();
            Q_EMIT siteListLoaded(true);
        });
}

// For example, 12.5 gives 12.5, " 7 " gives 7 after trimming, and "abc", null or an object give 0.
// A non-finite result also reads as 0.
double NavigationPage::readContractPower(const nlohmann::ordered_json &value)
{
    double power = 0.0;
    if (value.is_number()) {
        power = value.get<double>();
    } else if (value.is_string()) {
        bool ok = false;
        const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        if (ok)
            power = parsed;
    }
    return std::isfinite(power) ? power : 0.0;
}

void NavigationPage::getNetSiteListAll(const SiteListSimpleEntity &site)
{
    // The id is captured when the request is sent, so the reply is matched to the site it was
    // asked for, not to the site selected when it arrives.
    const QString siteId = SelectedSite::idText(site);
    DioUtils::getInstance().getRequest(
        Endpoints::url(Endpoints::siteListAll), nlohmann::ordered_json(), this,
        [this, siteId](const ResponseInfo &response) {
            // Failure restores the site in use only while a pick is pending. Otherwise it just
            // logs, and returnToSiteInUse shows no error.
            if (!response.success) {
                qCWarning(lcSites).noquote() << "site details not loaded:" << SafeText::logLine(response.message);
                returnToSiteInUse(response.message);
                Q_EMIT siteDetailsLoaded(false);
                return;
            }
            if (response.data && response.data->is_array()) {
                // Every element with a matching id updates the site, so with duplicates the last
                // one's values remain.
                for (const nlohmann::ordered_json &element : *response.data) {
                    if (!element.is_object() || !element.contains("id") || idText(element["id"]) != siteId)
                        continue;
                    // A pick made while this reply was under way owns "site_select" now; an
                    // older reply must not put the previous site back.
                    if (!m_state.selectedSite || SelectedSite::idText(*m_state.selectedSite) != siteId)
                        continue;
                    // A missing contract_power reads as null and so becomes 0.
                    m_state.selectedSite->contract_power =
                        readContractPower(element.value("contract_power", nlohmann::ordered_json()));
                    m_state.selectedSite->contract_power_unit = unitText(element);
                    SelectedSite::store(*m_state.selectedSite);
                }
            }
            // The selected site is the one the pages load from now on.
            if (m_state.selectedSite && SelectedSite::idText(*m_state.selectedSite) == siteId) {
                m_siteInUse = m_state.selectedSite;
                m_pickServed = false;
            }
            // The ChangePoolEven this fires also reaches the handler set up in the constructor,
            // which drops the cover once no pick is pending.
            firePageReload();
            rebuild();
            Q_EMIT siteDetailsLoaded(true);
        });
}

bool NavigationPage::pickPending() const
{
    // No selection is never pending. A selection is pending when nothing is in use or the site in
    // use has a different id.
    if (!m_state.selectedSite)
        return false;
    return !m_siteInUse || m_siteInUse->id != m_state.selectedSite->id;
}

void NavigationPage::updatePickCover()
{
    // Creates the overlay over the page area once while a pick is pending, and dismisses it when
    // none is. The QPointer reads null if the overlay is deleted elsewhere.
    if (pickPending() && !m_pickCover) {
        m_pickCover = new LoadingOverlay(m_pageArea, LoadingOverlay::Closing::ByOwner);
        m_pickCover->setObjectName(QStringLiteral("pickLoadingOverlay"));
    } else if (!pickPending() && m_pickCover) {
        m_pickCover->dismiss();
        m_pickCover = nullptr;
    }
}

// m_pickServed stays set until a details reply for the selected site or returnToSiteInUse clears
// it.
void NavigationPage::notePageLoad()
{
    // A page that loads now reads the picked site, whose details have not arrived yet.
    if (pickPending())
        m_pickServed = true;
}

void NavigationPage::returnToSiteInUse(const QString &message)
{
    if (!pickPending())
        return;
    // The picked site cannot be used: the title, the stored site and the pages go back to the
    // site in use, so no command goes to a site the operator does not see.
    m_siteTimer->stop();
    // With nothing in use (no stored site at opening and no details loaded since), the stored
    // choice is removed instead.
    if (m_siteInUse)
        SelectedSite::store(*m_siteInUse);
    else
        Storage::remove(PrefKeys::siteSelect);
    m_state.selectedSite = m_siteInUse;
    m_state.pickedSiteName = m_siteInUse ? m_siteInUse->name : QString();
    rebuild();
    // Pages are told the name shown again, which is empty when nothing is in use.
    eventBus().fire(ChangePoolNewEven{m_siteInUse ? m_siteInUse->name : QString()});
    if (m_pickServed) {
        // The page holds the picked site: its cover goes with the reload for the site in use.
        m_pickServed = false;
        firePageReload();
    } else {
        // No page loaded the picked site, and pickPending is now false, so only the cover has to
        // go.
        updatePickCover();
    }
    // The error is shown last, after the title and pages are back.
    App::showError(this, message);
}

void NavigationPage::firePageReload()
{
    // notePageLoad runs first, so a reload during a pending pick counts as serving it. The event
    // carries the stored left-menu selection.
    notePageLoad();
    eventBus().fire(ChangePoolEven{Storage::getString(PrefKeys::appLeftSel)});
}

void NavigationPage::rebuild()
{
    // Pushes all of m_state into the title bar and left menu. The title bar's setters skip
    // unchanged values, so frequent calls repaint only what changed.
    m_titleBar->logo()->setImage(m_state.logoImage);
    if (m_state.selectedSite) {
        m_titleBar->latency()->setLatency(true, m_state.selectedSite->network_latency);
        m_titleBar->sitePill()->setSiteName(m_state.selectedSite->name);
    } else {
        // With no site, latency shows 0ms in green and the pill is blank.
        m_titleBar->latency()->setLatency(false, 0);
        m_titleBar->sitePill()->setSiteName(QString());
    }
    m_titleBar->languageIcon()->setImage(m_state.isChinese ? QStringLiteral("images/icon_app_zh_en.png")
                                                           : QStringLiteral("images/icon_app_en_zh.png"));
    m_titleBar->refreshColors(m_state.userMenuOpen, m_state.languageHover);
    m_leftMenu->setSelectedIndex(m_state.selectedIndex);
    m_leftMenu->setChinese(m_state.isChinese);
    m_leftMenu->refreshColors();
}

void NavigationPage::onLogoClicked()
{
    static const QStringList cycle = {
        QStringLiteral("images/logo1.png"), QStringLiteral("images/logo2.png"),    QStringLiteral("images/logo3.png"),
        QStringLiteral("images/logo4.png"), QStringLiteral("images/logo_sel.png"),
    };
    // An image outside the cycle restarts at logo1; otherwise the next entry follows, wrapping.
    // The default logo4 goes to logo_sel, then to logo1.
    const qsizetype at = cycle.indexOf(m_state.logoImage);
    m_state.logoImage = at < 0 ? cycle.first() : cycle.at((at + 1) % cycle.size());
    rebuild();
}

QMenu *NavigationPage::makeMenu(const QString &objectName)
{
    // Each menu is parented to the frame and deletes itself on close. Its hovered row uses the
    // main background with accent text, both read when the menu is built.
    auto *menu = new QMenu(this);
    menu->setObjectName(objectName);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(AppFonts::uiFont(14));
    const QColor accent = AppColor::main();
    menu->setStyleSheet(QStringLiteral("QMenu { background: #FFFFFF; border: 1px solid #E4E6EA; padding: 4px 0; }"
                                       "QMenu::item { color: #333333; background: transparent; min-height: 44px;"
                                       " max-height: 44px; padding: 0 28px 0 20px; }"
                                       "QMenu::item:selected { background: %1; color: %2; }")
                            .arg(cssColor(AppColor::mainBackgrd()), accent.name()));
    return menu;
}

void NavigationPage::onSitePillPressed(const QPoint &globalPos)
{
    // A second press while the list loads is ignored. The menu opens after the fresh reply, at the
    // first press's point, and after a failed reply it uses the list already held.
    if (m_siteMenuLoading)
        return; // the menu of the first press is on its way
    m_siteMenuLoading = true;
    getNetMinerListSelector([this, globalPos] {
        m_siteMenuLoading = false;
        openSiteMenu(globalPos);
    });
}

void NavigationPage::openSiteMenu(const QPoint &globalPos)
{
    // An empty list opens no menu.
    if (m_state.siteList.isEmpty())
        return;
    QMenu *menu = makeMenu(QStringLiteral("siteMenu"));
    for (int i = 0; i < m_state.siteList.size(); ++i) {
        // Each action's lambda keeps its own copy of the site, so a later list reply cannot change
        // what it picks.
        const SiteListSimpleEntity site = m_state.siteList.at(i);
        QAction *action = menu->addAction(SafeText::menuText(site.name));
        action->setObjectName(QStringLiteral("siteMenuItem_") + QString::number(i));
        connect(action, &QAction::triggered, this, [this, site] { pickSite(site); });
    }
    menu->popup(globalPos + menuOffset);
}

void NavigationPage::pickSite(const SiteListSimpleEntity &site)
{
    // The pick is shown and stored at once; its details follow when m_siteTimer fires. A site
    // already in use makes no pending pick, so no cover appears for it.
    SelectedSite::store(site);
    m_state.selectedSite = site;
    m_state.pickedSiteName = site.name;
    rebuild();
    m_siteTimer->start(); // a newer pick restarts the wait
    updatePickCover();
    eventBus().fire(ChangePoolNewEven{site.name});
}

void NavigationPage::switchColor()
{
    // Any value other than blue switches to blue, so an unknown stored colour becomes blue on the
    // first press.
    if (m_state.colorName == blue) {
        m_state.colorName = green;
        AppColor::setMain(QColor::fromRgba(AppColor::green));
    } else {
        m_state.colorName = blue;
        AppColor::setMain(QColor::fromRgba(AppColor::blue));
    }
    Storage::setString(PrefKeys::appColor, m_state.colorName);
    rebuild();
}

void NavigationPage::openUserMenu(const QPoint &globalPos)
{
    // The user icon takes the accent colour while the menu is open. aboutToHide turns it back
    // however the menu closes.
    m_state.userMenuOpen = true;
    rebuild();
    QMenu *menu = makeMenu(QStringLiteral("userMenu"));
    QAction *logoutAction = menu->addAction(QStringLiteral("退出"));
    logoutAction->setObjectName(QStringLiteral("logoutAction"));
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_state.userMenuOpen = false;
        rebuild();
    });
    // Leave the menu's own event handling before the frame goes away.
    connect(logoutAction, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, &NavigationPage::logout); });
    menu->popup(globalPos + menuOffset);
}

void NavigationPage::logout()
{
    // Stopping the wait first keeps a queued details request from being sent after logout.
    m_siteTimer->stop();
    UserService::clearLogin();
    router().goNamed(QStringLiteral("login"));
    WindowShell::resetWindow(WindowShell::afterLogoutSize);
}

void NavigationPage::leaveShell()
{
    // Stops the pick wait, closes the active pop-up and dismisses every loading overlay, then
    // closes the window's visible dialogs.
    m_siteTimer->stop();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    LoadingOverlay::dismissAll();
    QWidget *shell = window();
    if (!shell)
        return;
    // Held as QPointers, so a dialog deleted while an earlier one closes reads as null and is
    // skipped.
    QList<QPointer<QDialog>> dialogs;
    for (QDialog *dialog : shell->findChildren<QDialog *>())
        dialogs << dialog;
    for (const QPointer<QDialog> &dialog : std::as_const(dialogs)) {
        if (!dialog || !dialog->isVisible())
            continue;
        // A dialog's own way out (its Cancel) resets its state and sends nothing.
        dialog->reject();
        // An unfinished DialogFrame is finished with false; any other dialog still visible after
        // reject is hidden.
        if (auto *frame = qobject_cast<DialogFrame *>(dialog.data()); frame && !frame->isFinished())
            frame->finish(false);
        else if (dialog && dialog->isVisible())
            dialog->hide();
    }
}

void NavigationPage::switchLanguage()
{
    Localization &l10n = Localization::instance();
    // Only en_US switches to Chinese; every other locale switches to English. The current page is
    // then told to reload.
    if (l10n.localeIdentifier() == QLatin1String("en_US")) {
        l10n.switchLanguage(QStringLiteral("zh"));
        m_state.isChinese = true;
    } else {
        l10n.switchLanguage(QStringLiteral("en"));
        m_state.isChinese = false;
    }
    firePageReload();
    rebuild();
}

void NavigationPage::onMenuItemClicked(int index)
{
    // Records and shows the highlight only; the page shown is not changed here.
    m_state.selectedIndex = index;
    rebuild();
}
