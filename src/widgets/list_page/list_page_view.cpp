/*
 * Builds a grid page's frame. The constructor paints the ground and sets the column's margins and
 * spacing, addToolRow and startList append to a given layout or to the page's column, and refresh
 * updates the grid and then the page's own parts. Until startList sets a state, refresh does
 * nothing.
 */
#include "list_page/list_page_view.h"

#include "app/localization.h"
#include "list_page/list_page_state.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ListPageView::ListPageView(const QString &objectName, const Look &look, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(objectName);
    // Without auto-fill the palette's Window colour is never painted, so the look's background
    // would not show.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, look.background);
    setPalette(p);
    m_layout->setContentsMargins(look.margins);
    m_layout->setSpacing(look.spacing);
}

TvItemsView<MinerListPageItemsPtr> *ListPageView::grid() const
{
    return m_gridHost ? m_gridHost->grid() : nullptr;
}

QHBoxLayout *ListPageView::addToolRow(QBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first, so every widget added to the row later stands at its right end.
    row->addStretch(1);
    (layout ? layout : m_layout)->addLayout(row);
    return row;
}

QString ListPageView::tabText(const char *key)
{
    return QStringLiteral("  ") + lz(QString::fromLatin1(key)) + QStringLiteral("  ");
}

void ListPageView::startList(ListPageState *state, const ListGridHost::Options &options, QBoxLayout *layout,
                             QWidget *gridParent)
{
    m_listState = state;
    auto *gridLayout = new QVBoxLayout;
    gridLayout->setContentsMargins(0, 0, 0, 0);
    (layout ? layout : m_layout)->addLayout(gridLayout, 1);
    m_gridHost = new ListGridHost(state, gridParent ? gridParent : this, gridLayout, options);

    connect(state, &ListPageState::changed, this, &ListPageView::refresh);
    m_gridHost->followLanguageAndColour([this] { refresh(); });
    refresh();
    // Queued, initState runs once control returns to the event loop, after the page has finished
    // building itself.
    QMetaObject::invokeMethod(state, &ListPageState::initState, Qt::QueuedConnection);
}

void ListPageView::refresh()
{
    if (!m_listState)
        return;
    // The language flag is set before the grid and the page's parts are refreshed.
    m_listState->isChinese = !Localization::instance().isEnglish();
    m_gridHost->refreshGrid();
    refreshPage();
}
