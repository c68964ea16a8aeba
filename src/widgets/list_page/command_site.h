#pragma once

// A command (an add, an edit, a delete, a control command) goes to the site of the rows it was
// built from. That site is taken when the command's dialog opens; when the operator confirms, the
// command may go out only while the page still holds that site and the title still shows it. A site
// picked in between, whether the page has reloaded for it or not, would otherwise send one site's
// ids, areas or filter to the other site, or send to a site the operator no longer sees: then
// nothing is sent and a notice says that the site changed.
//
//     const CommandSite site = commandSite();                      // when the dialog opens
//     [self, site](const QVariantMap &result) { if (self && site.stillShown()) self->getNetBoxEdit(...); }

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CommandSite
{
public:
    CommandSite() = default;
    // page: where the notice shows; pageSite: the page's site id as it stands, read now and at
    // every check.
    CommandSite(QWidget *page, std::function<QString()> pageSite);

    const QString &siteId() const { return m_siteId; }
    // True when the command may go out now. Otherwise false, with the notice over the page (none
    // once the page is gone).
    bool stillShown() const;

private:
    QPointer<QWidget> m_page;
    std::function<QString()> m_pageSite;
    QString m_siteId;
};
