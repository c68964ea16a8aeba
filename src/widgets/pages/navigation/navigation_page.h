#pragma once

#include "models/site_list_simple_entity.h"
#include "router/app_router.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class LeftMenu;
class LoadingOverlay;
class NavigationTitleBar;
class QMenu;
class QTimer;
class NavigationPageArea;

// What the frame remembers while the shell is shown.
struct NavigationPageState
{
    int selectedIndex = 0;     // the highlighted left-menu item
    bool userMenuOpen = false; // while the user menu is open
    bool languageHover = false;
    QString logoImage = QStringLiteral("images/logo4.png");
    QString colorName = QStringLiteral("0xFF1A6D27"); // the stored "app_color" once the frame opened
    QList<SiteListSimpleEntity> siteList;             // the last site-list reply, in reply order
    std::optional<SiteListSimpleEntity> selectedSite;
    bool isChinese = true;
    std::optional<QString> pickedSiteName;
};

// The frame of every page but the login page: the title bar (logo, the selected site's latency,
// the site selector, colour switch, news, user menu, language switch, window buttons), the left
// menu and the page. It owns the choice of the site: it loads the user's sites, keeps the
// selected one under "site_select" and tells the pages by event when to reload.
class NavigationPage : public ShellFrame
{
    Q_OBJECT

public:
    static constexpr int siteReloadDelayMs = 500;
    static inline const QString green = QStringLiteral("0xFF1A6D27");
    static inline const QString blue = QStringLiteral("0xFF1D93FF");

    explicit NavigationPage(QWidget *page = nullptr, QWidget *parent = nullptr);
    ~NavigationPage() override;

    void setContent(QWidget *page) override;
    QWidget *content() const override;
    // Closes every loading overlay, dialog and pop-up menu the frame and its pages had open.
    void leaveShell() override;

    const NavigationPageState &state() const { return m_state; }
    NavigationTitleBar *titleBar() const { return m_titleBar; }
    LeftMenu *leftMenu() const { return m_leftMenu; }
    // The pending reload after a site pick.
    QTimer *siteTimer() const { return m_siteTimer; }
    // Tests only: the pause between a pick and the details reload.
    void setSiteReloadDelay(int milliseconds);

    // Loads the site list and selects a site; done runs once the reply was handled (also after a
    // failure) unless the frame is gone by then.
    void getNetMinerListSelector(std::function<void()> done = {});
    // Loads the site details, completes and stores the site, then tells the current page to reload.
    void getNetSiteListAll(const SiteListSimpleEntity &site);

    // The contract power a details element carries: a number, or a text holding a decimal
    // number; anything else reads as 0.
    static double readContractPower(const nlohmann::ordered_json &value);

Q_SIGNALS:
    // A site-list or site-details reply was handled (ok false: the request failed).
    void siteListLoaded(bool ok);
    void siteDetailsLoaded(bool ok);

private:
    void getUserInfo();
    void rebuild();

    void onLogoClicked();
    void onSitePillPressed(const QPoint &globalPos);
    void openSiteMenu(const QPoint &globalPos);
    void pickSite(const SiteListSimpleEntity &site);
    void switchColor();
    void openUserMenu(const QPoint &globalPos);
    void logout();
    void switchLanguage();
    void onMenuItemClicked(int index);
    void firePageReload();
    // A picked site whose details have not loaded yet is shown.
    bool pickPending() const;
    // While a pick is pending the page shows its loading state, which keeps input away from the
    // rows of the site before.
    void updatePickCover();
    void notePageLoad();
    // The details of a picked site failed: back to the site in use, with the client's message.
    void returnToSiteInUse(const QString &message);

    QMenu *makeMenu(const QString &objectName);

    NavigationPageState m_state;
    NavigationTitleBar *m_titleBar = nullptr;
    LeftMenu *m_leftMenu = nullptr;
    NavigationPageArea *m_pageArea = nullptr;
    QTimer *m_siteTimer = nullptr;
    bool m_siteMenuLoading = false;
    // The site the pages load and command: the stored site at opening, then each site whose
    // details loaded.
    std::optional<SiteListSimpleEntity> m_siteInUse;
    // A page loaded while a pick was pending (it holds the picked site).
    bool m_pickServed = false;
    QPointer<LoadingOverlay> m_pickCover;
};
