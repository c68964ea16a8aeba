#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class QAction;
class QMenu;
class QWidget;

// The console's icon in the system tray with its context menu. A left click on the icon brings
// the window back; the menu opens on a right click.
//
// Where the desktop has no tray the icon is not shown, but the menu is still built so the rest of
// the program (and its tests) behave the same.
class SystemTray : public QObject
{
    Q_OBJECT

public:
    // window: the console's window, which "打开主面板" shows and "退出" closes. The tray is a
    // child of the window and goes with it.
    explicit SystemTray(QWidget *window);
    ~SystemTray() override;

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu.get(); }
    // Whether the icon is shown in a system tray.
    bool isInstalled() const { return m_installed; }

    // Shows the window, bringing it back from minimised or hidden.
    void showWindow();

    // The tray installed at start-up, or null.
    static SystemTray *instance();

private:
    void buildMenu();
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QPointer<QWidget> m_window;
    QSystemTrayIcon *m_icon = nullptr;
    std::unique_ptr<QMenu> m_menu;
    bool m_installed = false;
};

// Installs the tray icon and its menu for window; called once, when start-up has shown the window.
SystemTray *initSystemTray(QWidget *window);
