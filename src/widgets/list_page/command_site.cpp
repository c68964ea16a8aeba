/*
 * Takes the page's site id when a command's dialog opens and, at confirmation, lets the command
 * out only while both the page and the stored selection still match that id.
 */
#include "list_page/command_site.h"

#include "app/localization.h"
#include "services/selected_site.h"
#include "shell/app.h"

CommandSite::CommandSite(QWidget *page, std::function<QString()> pageSite)
    : m_page(page), m_pageSite(std::move(pageSite)), m_siteId(m_pageSite ? m_pageSite() : QString())
{
}

bool CommandSite::stillShown() const
{
    // A default-made CommandSite, or one whose page is gone, never lets a command out and shows no
    // notice.
    if (!m_page || !m_pageSite)
        return false;
    // The title shows the stored site; with none stored it names no other site.
    const std::optional<SiteListSimpleEntity> shown = SelectedSite::load();
    const bool titleAgrees = !shown || SelectedSite::idText(*shown) == m_siteId;
    if (titleAgrees && m_pageSite() == m_siteId)
        return true;
    App::showErrorAfterDialog(m_page, lz(QStringLiteral("Site_Changed_Nothing_Sent")));
    return false;
}
