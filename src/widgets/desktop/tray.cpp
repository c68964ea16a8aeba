/*
 * Puts the console's icon in the system tray with a fixed context menu, and keeps the tray made by
 * initSystemTray reachable through SystemTray::instance. The tray is a child of the window. The
 * unique_ptr owns the menu, and the icon only points at it.
 */
#include "desktop/tray.h"

#include "ui/app_images.h"

#include <QAction>
#include <QDebug>
#include <QMenu>
#include <QWidget>

namespace {

QPointer<SystemTray> &installedTray()
{
    // A QPointer, so instance() returns null once the tray has gone with its window.
    static QPointer<SystemTray> tray;
    return tray;
}

} // namespace

SystemTray::SystemTray(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("systemTray"));
    m_icon = new QSystemTrayIcon(this);
    m_icon->setObjectName(QStringLiteral("trayIcon"));
    m_icon->setIcon(AppImages::icon(QStringLiteral("assets/app_icon.ico")));
    buildMenu();
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, &SystemTray::onActivated);

    // Without a tray, isInstalled stays false, but the menu and its actions still exist.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_icon->show();
        m_installed = true;
    } else {
        qInfo() << "tray: no system tray on this desktop; the icon is not shown";
    }
}

// Members are destroyed before the QObject base deletes the child icon, so the menu would go while
// the icon still pointed at it.
SystemTray::~SystemTray()
{
    // The icon must let go of the menu before the menu goes.
    m_icon->setContextMenu(nullptr);
}

void SystemTray::buildMenu()
{
    // The menu has no parent because the unique_ptr owns it; the style sheet applies to this menu
    // alone.
    m_menu = std::make_unique<QMenu>();
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_menu->setStyleSheet(QStringLiteral("QMenu { background: #FFFFFF; border: 1px solid #E4E7EC; padding: 6px 0; }"
                                         "QMenu::item { padding: 7px 28px 7px 20px; color: #1F2937; }"
                                         "QMenu::item:selected { background: #F1F3F5; }"
                                         "QMenu::separator { height: 1px; background: #EDEFF2; margin: 5px 12px; }"));

    const auto add = [this](const char *objectName, const QString &text) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(objectName));
        return action;
    };
    QAction *open = add("trayOpenMainPanel", QStringLiteral("打开主面板"));
    add("trayOpenWeb", QStringLiteral("打开网页版"));
    m_menu->addSeparator();
    add("traySettings", QStringLiteral("设置"));
    add("trayCheckUpdates", QStringLiteral("检测更新"));
    m_menu->addSeparator();
    add("trayAbout", QStringLiteral("关于"));
    add("trayHelpCenter", QStringLiteral("帮助中心"));
    m_menu->addSeparator();
    QAction *quit = add("trayQuit", QStringLiteral("退出"));

    connect(open, &QAction::triggered, this, &SystemTray::showWindow);
    // m_window is a QPointer, so quitting after the window is gone does nothing.
    connect(quit, &QAction::triggered, this, [this] {
        // Closing the last window ends the program.
        if (m_window)
            m_window->close();
    });
}

void SystemTray::showWindow()
{
    if (!m_window)
        return;
    // Only the minimised flag is cleared, so a maximised window comes back maximised.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SystemTray::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A right click (Context) opens the menu by itself; other events do nothing.
    if (reason == QSystemTrayIcon::Trigger)
        showWindow();
}

SystemTray *SystemTray::instance()
{
    return installedTray();
}

SystemTray *initSystemTray(QWidget *window)
{
    // The window owns the tray, so nothing here deletes it; a second call replaces the installed
    // tray.
    auto *tray = new SystemTray(window);
    installedTray() = tray;
    return tray;
}
