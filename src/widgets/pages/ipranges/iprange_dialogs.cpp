// The IP range dialogs: the batch add of several ranges and the edit of one.
#include "pages/ipranges/iprange_dialogs.h"

#include "app/app_color.h"
#include "app/localization.h"
#include "shell/app.h"
#include "ui/app_images.h"
#include "ui/retire_widget.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <vector>

namespace {

using DialogStyle::pixelFont;
using DialogStyle::rgb;

const QString endFourDefault = QStringLiteral("255");
const QString selectKey = QStringLiteral("select");
const QString shownKey = QStringLiteral("shown");
const QString listKey = QStringLiteral("list");
const QString accountKey = QStringLiteral("account");
const QString passwordKey = QStringLiteral("password");
const QString siteIdKey = QStringLiteral("site_id");
const QString startIpKey = QStringLiteral("start_ip");
const QString endIpKey = QStringLiteral("end_ip");

QString ipKey(int octet)
{
    return QStringLiteral("ip%1").arg(octet + 1);
}

QLabel *dotLabel(QWidget *parent)
{
    QLabel *dot = DialogKit::textLabel(QStringLiteral("●"), parent, 5, DialogPalette::textColor);
    dot->setAlignment(Qt::AlignCenter);
    return dot;
}

// What assistive technology reads for the octet fields of range row `row` (from 1; 0 for the one
// range of the edit dialog): the range with its row, then start or end and the octet's place.
void nameRangeFields(const std::array<QLineEdit *, 8> &fields, int row)
{
    const QString caption = lz(QStringLiteral("IP_Range"));
    for (int i = 0; i < 8; ++i) {
        const QString place = Localization::instance().format(
            i < 4 ? QStringLiteral("Start_Octet") : QStringLiteral("End_Octet"), {QString::number(i % 4 + 1)});
        fields[size_t(i)]->setAccessibleName(DialogKit::rowFieldName(caption, row, place));
    }
}

// The eight octet fields of a start and an end address, "a.b.c.d ~ e.f.g.h", added to line and
// named by ipKey in order.
std::array<QLineEdit *, 8> addRangeFields(QHBoxLayout *line, QWidget *parent)
{
    std::array<QLineEdit *, 8> fields{};
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            line->addSpacing(4);
            line->addWidget(DialogKit::textLabel(QStringLiteral("~"), parent, 14, DialogPalette::textColor));
            line->addSpacing(4);
        } else if (i > 0) {
            line->addWidget(dotLabel(parent));
        }
        QLineEdit *field = DialogKit::octetField(parent);
        field->setObjectName(ipKey(i));
        line->addWidget(field);
        fields[size_t(i)] = field;
    }
    return fields;
}

QLineEdit *textField(QWidget *parent, const QString &name, int width, bool secret)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedSize(width, 35);
    edit->setFont(pixelFont(14));
    edit->setPlaceholderText(QStringLiteral("请输入"));
    QString style = QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 8px;"
                                   " background: white; color: %2;")
                        .arg(rgb(DialogPalette::borderColor), rgb(DialogPalette::textColor));
    if (secret) {
        edit->setEchoMode(QLineEdit::Password);
        // Fusion would draw "●".
        style += QStringLiteral(" lineedit-password-character: 8226;");
    }
    edit->setStyleSheet(style + QStringLiteral(" }"));
    return edit;
}

// A caption and its control on one line; the control is read by its caption.
QWidget *labelled(const QString &caption, QWidget *control, QWidget *parent)
{
    control->setAccessibleName(caption);
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(DialogKit::textLabel(caption, box, 14, DialogPalette::textColor));
    control->setParent(box);
    layout->addWidget(control);
    return box;
}

// The rack combo: a single empty option that chooses nothing.
QComboBox *rackCombo(QWidget *parent)
{
    QComboBox *combo = DialogKit::dialogCombo({QString()}, 150, parent);
    combo->setObjectName(QStringLiteral("ipRackCombo"));
    QObject::connect(combo, &QComboBox::activated, combo, [combo](int) { combo->setCurrentIndex(-1); });
    return combo;
}

QToolButton *tintedIconButton(const QString &name, const QString &image, const QString &spokenName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(spokenName);
    button->setIcon(QIcon(AppImages::tinted(image, QSize(24, 24), AppColor::main())));
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

// Every way out of an IP range dialog leaves the family's fields and the area empty.
void clearIpRangeFields()
{
    IpRangeDialogState::reset();
    DialogHelper::selectArea.reset();
}

// ---- Batch add ---------------------------------------------------------------------------------

// One range of the batch-add dialog and the widgets that show it; the widgets live as long as the
// row, so a rebuild only brings them in line.
struct RangeRow
{
    bool select = false;
    // "ip1" … "ip8" as stored: empty while never typed or copied.
    std::array<QString, 8> ip{{{}, {}, {}, {}, {}, {}, {}, endFourDefault}};
    // What each field holds as text; an end field shows its stored octet as hint while empty.
    std::array<QString, 8> shown{{{}, {}, {}, {}, {}, {}, {}, endFourDefault}};

    // Changed since its widgets were last brought in line.
    bool dirty = true;
    // The row number its widgets are heard with; rows move up when others go.
    int heardAs = 0;
    QWidget *tile = nullptr;
    QCheckBox *check = nullptr;
    std::array<QLineEdit *, 8> fields{};

    IpRangeRow handedOver() const { return {select, ip, shown}; }

    // A change of one field as typed: what it stores and what it copies.
    void edit(int octet, const QString &text)
    {
        const size_t k = size_t(octet);
        dirty = true;
        shown[k] = text;
        if (octet == 7) {
            ip[k] = text.isEmpty() ? endFourDefault : text;
            return;
        }
        ip[k] = text.isEmpty() ? QStringLiteral("0") : text;
        if (octet < 3) {
            // The end follows the start: the copy replaces what the end field held.
            ip[k + 4] = ip[k];
            shown[k + 4].clear();
            if (octet == 0) {
                ip[7] = endFourDefault;
                shown[7] = endFourDefault;
            }
        }
    }

    QString hint(int octet) const
    {
        if (octet < 4)
            return QStringLiteral("0");
        const QString &stored = ip[size_t(octet)];
        return stored.isEmpty() ? QStringLiteral("0") : stored;
    }
};

using RangeRowPtr = std::shared_ptr<RangeRow>;

// A tile that toggles its row when clicked outside its fields.
class RangeTile : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

struct BatchAddView
{
    DialogFrame *dialog = nullptr;
    QWidget *rowsBox = nullptr;
    QVBoxLayout *rowsLayout = nullptr;
    std::vector<RangeRowPtr> rows;
};

void toggleRow(const RangeRowPtr &row, const std::shared_ptr<BatchAddView> &view)
{
    DialogHelper::setState([row, view] {
        row->select = !row->select;
        row->dirty = true;
        bool all = true;
        for (const RangeRowPtr &r : view->rows)
            all = all && r->select;
        DialogHelper::selectAll = all;
    });
}

void buildRowTile(const RangeRowPtr &row, const std::shared_ptr<BatchAddView> &view)
{
    auto *tile = new RangeTile(view->rowsBox);
    tile->setObjectName(QStringLiteral("ipRangeRow"));
    tile->setFixedHeight(36);
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(3);
    row->check = new QCheckBox(tile);
    row->check->setObjectName(QStringLiteral("ipRowCheck"));
    layout->addWidget(row->check);
    layout->addSpacing(6);
    const std::weak_ptr<RangeRow> weakRow = row;
    row->fields = addRangeFields(layout, tile);
    for (int i = 0; i < 8; ++i)
        row->fields[size_t(i)]->setText(row->shown[size_t(i)]);
    layout->addStretch(1);
    for (int i = 0; i < 8; ++i) {
        QLineEdit *field = row->fields[size_t(i)];
        // A start field of three digits hands the focus to the next start field.
        QLineEdit *next = i < 3 ? row->fields[size_t(i + 1)] : nullptr;
        QObject::connect(field, &QLineEdit::textEdited, field, [weakRow, i, next](const QString &text) {
            const RangeRowPtr r = weakRow.lock();
            if (!r)
                return;
            DialogHelper::setState([r, i, text] { r->edit(i, text); });
            if (next && text.size() == 3)
                next->setFocus(Qt::OtherFocusReason);
        });
    }
    const std::weak_ptr<BatchAddView> weakView = view;
    const auto toggle = [weakRow, weakView] {
        const RangeRowPtr r = weakRow.lock();
        const std::shared_ptr<BatchAddView> v = weakView.lock();
        if (r && v)
            toggleRow(r, v);
    };
    QObject::connect(row->check, &QCheckBox::clicked, tile, toggle);
    tile->onClick = toggle;
    row->tile = tile;
    view->rowsLayout->insertWidget(view->rowsLayout->count() - 1, tile);
}

// Brings the widgets of every changed row in line with its stored values; makes widgets only for
// new rows, so a keystroke costs the same however many rows the dialog holds.
void syncRows(const std::shared_ptr<BatchAddView> &view)
{
    int number = 0;
    for (const RangeRowPtr &row : view->rows) {
        if (!row->tile)
            buildRowTile(row, view);
        if (row->heardAs != ++number) {
            row->heardAs = number;
            row->check->setAccessibleName(DialogKit::rowFieldName(lz(QStringLiteral("IP_Range")), number));
            nameRangeFields(row->fields, number);
        }
        if (!row->dirty)
            continue;
        row->dirty = false;
        if (row->check->isChecked() != row->select)
            row->check->setChecked(row->select);
        for (int i = 0; i < 8; ++i) {
            QLineEdit *field = row->fields[size_t(i)];
            const QString &shown = row->shown[size_t(i)];
            if (field->text() != shown)
                field->setText(shown);
            const QString hint = row->hint(i);
            if (field->placeholderText() != hint)
                field->setPlaceholderText(hint);
        }
    }
}

bool isOctet(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    return digits.match(text).hasMatch() && text.toInt() <= 255;
}

// ---- Edit ---------------------------------------------------------------------------------------

// An area id as the edit dialog takes it: a whole number, or none.
std::optional<qint64> wholeAreaId(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Hands the result to the page (when Ok gave one), clears the family's fields and closes.
void closeIpRangeDialog(DialogFrame *dialog, const DialogHelper::ResultCallback &callback, const QVariantMap *result)
{
    if (result && callback)
        callback(*result);
    clearIpRangeFields();
    dialog->finish(result != nullptr);
}

// Cancel and the close icon leave without a result; then the dialog shows.
DialogFrame *showIpRangeDialog(DialogFrame *dialog)
{
    const auto leave = [dialog] { closeIpRangeDialog(dialog, {}, nullptr); };
    DialogKit::leaveWith(dialog, leave);
    dialog->showDialog();
    return dialog;
}

} // namespace

QVariantMap IpRangeAddResult::toMap() const
{
    QVariantList rows;
    for (const IpRangeRow &row : list) {
        QVariantMap map{{selectKey, row.select}};
        for (int i = 0; i < 8; ++i)
            map.insert(ipKey(i), row.ip[size_t(i)]);
        map.insert(shownKey, QStringList(row.shown.cbegin(), row.shown.cend()));
        rows.append(map);
    }
    return {{listKey, rows}, {accountKey, account}, {passwordKey, password}, {siteIdKey, siteId}};
}

IpRangeAddResult IpRangeAddResult::fromMap(const QVariantMap &map)
{
    IpRangeAddResult result{
        {}, map.value(accountKey).toString(), map.value(passwordKey).toString(), map.value(siteIdKey).toLongLong()};
    for (const QVariant &value : map.value(listKey).toList()) {
        const QVariantMap row = value.toMap();
        IpRangeRow range{row.value(selectKey).toBool(), {}, {}};
        const QStringList shown = row.value(shownKey).toStringList();
        for (int i = 0; i < 8; ++i) {
            range.ip[size_t(i)] = row.value(ipKey(i)).toString();
            range.shown[size_t(i)] = shown.value(i);
        }
        result.list.append(range);
    }
    return result;
}

QVariantMap IpRangeEditResult::toMap() const
{
    return {
        {startIpKey, startIp}, {endIpKey, endIp}, {accountKey, account}, {passwordKey, password}, {siteIdKey, siteId}};
}

IpRangeEditResult IpRangeEditResult::fromMap(const QVariantMap &map)
{
    return {map.value(startIpKey).toString(), map.value(endIpKey).toString(), map.value(accountKey).toString(),
            map.value(passwordKey).toString(), map.value(siteIdKey).toLongLong()};
}

void IpRangeDialogState::reset()
{
    accountText.clear();
    passwordText.clear();
    selectAll = false;
}

namespace {

// The tools above the rows: "Select_All" at the left, remove and add at the right.
struct RowTools
{
    QCheckBox *selectAll = nullptr;
    QToolButton *remove = nullptr;
    QToolButton *add = nullptr;
};

RowTools addRowTools(DialogFrame *dialog)
{
    RowTools tools;
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    tools.selectAll = new QCheckBox(lz(QStringLiteral("Select_All")), dialog->body());
    tools.selectAll->setObjectName(QStringLiteral("ipSelectAll"));
    tools.selectAll->setFont(pixelFont(14));
    line->addWidget(tools.selectAll);
    line->addStretch(1);
    tools.remove = tintedIconButton(QStringLiteral("ipRemoveRows"), QStringLiteral("images/icon_ip_sub.png"),
                                    lz(QStringLiteral("Delete")), dialog->body());
    tools.add = tintedIconButton(QStringLiteral("ipAddRow"), QStringLiteral("images/icon_ip_add.png"),
                                 lz(QStringLiteral("Add")), dialog->body());
    line->addWidget(tools.remove);
    line->addWidget(tools.add);
    line->addSpacing(36);
    dialog->bodyLayout()->addLayout(line);
    return tools;
}

// Select_All marks every row or none; remove drops the marked rows; add appends a row.
void connectRowTools(DialogFrame *dialog, const RowTools &tools, const std::shared_ptr<BatchAddView> &view)
{
    using namespace DialogHelper;
    QObject::connect(tools.selectAll, &QCheckBox::clicked, dialog, [view] {
        setState([view] {
            const bool select = !selectAll;
            for (const RangeRowPtr &row : view->rows) {
                row->select = select;
                row->dirty = true;
            }
            selectAll = !selectAll;
        });
    });
    QObject::connect(tools.remove, &QToolButton::clicked, dialog, [view] {
        setState([view] {
            for (auto it = view->rows.size(); it-- > 0;) {
                const RangeRowPtr row = view->rows[it];
                if (!row->select)
                    continue;
                retireWidget(row->tile);
                view->rows.erase(view->rows.begin() + qsizetype(it));
            }
        });
    });
    QObject::connect(tools.add, &QToolButton::clicked, dialog,
                     [view] { setState([view] { view->rows.push_back(std::make_shared<RangeRow>()); }); });
}

// The framed list of rows, 640 × 111, scrolling.
void addRowsBox(DialogFrame *dialog, BatchAddView &view)
{
    auto *scroll = new QScrollArea(dialog->body());
    scroll->setObjectName(QStringLiteral("ipRangeRows"));
    scroll->setFixedSize(640, 111);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#ipRangeRows { border: 1px solid %1; border-radius: 4px;"
                                         " background: white; }")
                              .arg(rgb(DialogPalette::borderColor)));
    view.rowsBox = new QWidget(scroll);
    view.rowsBox->setObjectName(QStringLiteral("ipRangeRowsBox"));
    view.rowsBox->setStyleSheet(QStringLiteral("#ipRangeRowsBox { background: white; }"));
    view.rowsLayout = new QVBoxLayout(view.rowsBox);
    view.rowsLayout->setContentsMargins(0, 2, 0, 2);
    view.rowsLayout->setSpacing(0);
    view.rowsLayout->addStretch(1);
    scroll->setWidget(view.rowsBox);
    dialog->bodyLayout()->addWidget(scroll);
}

// The account and password fields, width wide, bound to accountText and passwordText.
struct Credentials
{
    QLineEdit *account = nullptr;
    QLineEdit *password = nullptr;
};

Credentials addCredentials(DialogFrame *dialog, int width)
{
    Credentials fields{textField(dialog->body(), QStringLiteral("ipAccountField"), width, false),
                       textField(dialog->body(), QStringLiteral("ipPasswordField"), width, true)};
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    line->addWidget(labelled(lz(QStringLiteral("Miner_Account")), fields.account, dialog->body()));
    line->addWidget(labelled(lz(QStringLiteral("Miner_Password")), fields.password, dialog->body()));
    line->addStretch(1);
    dialog->bodyLayout()->addLayout(line);
    QObject::connect(fields.account, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { DialogHelper::setState([text] { DialogHelper::accountText = text; }); });
    QObject::connect(fields.password, &QLineEdit::textEdited, dialog, [](const QString &text) {
        DialogHelper::setState([text] { DialogHelper::passwordText = text; });
    });
    return fields;
}

// The area and rack choices.
QComboBox *addAreaLine(DialogFrame *dialog, const QList<SiteListChildsEntity> &areas)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(24);
    QComboBox *area = DialogKit::areaCombo(dialog, areas, 150, dialog->body());
    area->setObjectName(QStringLiteral("ipAreaCombo"));
    line->addWidget(labelled(lz(QStringLiteral("Box_Area")), area, dialog->body()));
    line->addWidget(labelled(lz(QStringLiteral("Rack")), rackCombo(dialog->body()), dialog->body()));
    line->addStretch(1);
    dialog->bodyLayout()->addLayout(line);
    return area;
}

// The dialog as an earlier Ok left it: its rows as their fields showed them, the account, the
// password and the area (none when no longer offered).
void restoreBatchAdd(const IpRangeAddResult &typed, const QList<SiteListChildsEntity> &areas, BatchAddView &view)
{
    using namespace DialogHelper;
    bool all = !typed.list.isEmpty();
    for (const IpRangeRow &handed : typed.list) {
        auto row = std::make_shared<RangeRow>();
        row->select = handed.select;
        row->ip = handed.ip;
        row->shown = handed.shown;
        view.rows.push_back(row);
        all = all && handed.select;
    }
    selectAll = all;
    accountText = typed.account;
    passwordText = typed.password;
    selectArea.reset();
    for (const SiteListChildsEntity &area : areas) {
        if (area.site_id == typed.siteId)
            selectArea = area;
    }
}

// Ok of the batch add: a row, an area, an account and a password, and every end 4 an octet.
void confirmBatchAdd(DialogFrame *dialog, const BatchAddView &view, const DialogHelper::ResultCallback &callback)
{
    using namespace DialogHelper;
    if (view.rows.empty() || !selectArea || accountText.isEmpty() || passwordText.isEmpty()) {
        App::showError(dialog, lz(QStringLiteral("Not_selected")));
        return;
    }
    for (const RangeRowPtr &row : view.rows) {
        if (!isOctet(row->ip[7])) {
            App::showError(dialog, QStringLiteral("请输入0-255的数字"));
            return;
        }
    }
    IpRangeAddResult added{{}, accountText, passwordText, selectArea->site_id};
    for (const RangeRowPtr &row : view.rows)
        added.list.append(row->handedOver());
    const QVariantMap result = added.toMap();
    closeIpRangeDialog(dialog, callback, &result);
}

} // namespace

DialogFrame *DialogHelper::showIpPoolAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas,
                                               ResultCallback callback, const QString &title, Completion done,
                                               const std::optional<IpRangeAddResult> &typed)
{
    DialogFrame *dialog = DialogKit::openFrame(context, title, QSize(715, 374), true, std::move(done));
    dialog->setObjectName(QStringLiteral("ipPoolAddDialog"));
    auto view = std::make_shared<BatchAddView>();
    view->dialog = dialog;
    if (typed)
        restoreBatchAdd(*typed, areas, *view);
    else
        view->rows.push_back(std::make_shared<RangeRow>());

    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(8);
    body->addWidget(DialogKit::textLabel(lz(QStringLiteral("IP_Ranges")) + QLatin1Char(':'), dialog->body(), 14,
                                         DialogPalette::textColor));
    const RowTools tools = addRowTools(dialog);
    addRowsBox(dialog, *view);
    const Credentials credentials = addCredentials(dialog, 150);
    addAreaLine(dialog, areas);
    body->addStretch(1);
    connectRowTools(dialog, tools, view);

    dialog->addRebuildStep([view, selectAllBox = tools.selectAll, credentials] {
        syncRows(view);
        if (selectAllBox->isChecked() != selectAll)
            selectAllBox->setChecked(selectAll);
        DialogKit::setTextIfChanged(credentials.account, accountText);
        DialogKit::setTextIfChanged(credentials.password, passwordText);
    });
    dialog->onOk([dialog, view, callback] { confirmBatchAdd(dialog, *view, callback); });
    return showIpRangeDialog(dialog);
}

namespace {

// The area of the edited range: none for an id that is not a whole number, else the offered area
// of that id, else one kept from the id and the name.
void chooseEditArea(const QString &areaId, const QString &areaName, const QList<SiteListChildsEntity> &areas)
{
    DialogHelper::selectArea.reset();
    const std::optional<qint64> id = wholeAreaId(areaId);
    if (!id)
        return;
    SiteListChildsEntity kept;
    kept.site_id = *id;
    kept.name = areaName;
    DialogHelper::selectArea = kept;
    for (const SiteListChildsEntity &candidate : areas) {
        if (QString::number(candidate.site_id) == areaId) {
            DialogHelper::selectArea = candidate;
            break;
        }
    }
}

using AddressParts = std::shared_ptr<std::array<QStringList, 2>>;

// The framed eight octet fields of the start and end address, each showing and editing its part.
void addAddressBox(DialogFrame *dialog, const AddressParts &parts)
{
    auto *box = new QWidget(dialog->body());
    box->setObjectName(QStringLiteral("ipEditAddress"));
    box->setFixedSize(631, 37);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#ipEditAddress { border: 1px solid %1; border-radius: 4px; }")
                           .arg(rgb(DialogPalette::borderColor)));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(3);
    const std::array<QLineEdit *, 8> fields = addRangeFields(line, box);
    nameRangeFields(fields, 0);
    for (int i = 0; i < 8; ++i) {
        QLineEdit *field = fields[size_t(i)];
        const QStringList &own = (*parts)[size_t(i / 4)];
        const int part = i % 4;
        if (part < own.size())
            field->setText(own.at(part));
        // A part beyond the address's own is added only when typed into.
        QObject::connect(field, &QLineEdit::textEdited, field, [parts, i, part](const QString &text) {
            DialogHelper::setState([parts, i, part, text] {
                QStringList &target = (*parts)[size_t(i / 4)];
                while (target.size() <= part)
                    target.append(QString());
                target[part] = text;
            });
        });
    }
    line->addStretch(1);
    dialog->bodyLayout()->addWidget(box);
}

void confirmEdit(DialogFrame *dialog, const AddressParts &parts, const DialogHelper::ResultCallback &callback)
{
    using namespace DialogHelper;
    if (!selectArea || accountText.isEmpty() || passwordText.isEmpty()) {
        App::showError(dialog, lz(QStringLiteral("Not_selected")));
        return;
    }
    const IpRangeEditResult edited{(*parts)[0].join(QLatin1Char('.')), (*parts)[1].join(QLatin1Char('.')), accountText,
                                   passwordText, selectArea->site_id};
    const QVariantMap result = edited.toMap();
    closeIpRangeDialog(dialog, callback, &result);
}

} // namespace

DialogFrame *DialogHelper::showIpPoolEditDialog(QWidget *context, const QString &endIp,
                                                const QList<SiteListChildsEntity> &areas, const QString &account,
                                                const QString &password, ResultCallback callback, const QString &areaId,
                                                const QString &areaName, const QString &startIp, Completion done)
{
    // An area id that is not a whole number names no area: the operator picks one.
    chooseEditArea(areaId, areaName, areas);
    accountText = account;
    passwordText = password;
    auto parts = std::make_shared<std::array<QStringList, 2>>();
    (*parts)[0] = startIp.split(QLatin1Char('.'));
    (*parts)[1] = endIp.split(QLatin1Char('.'));

    DialogFrame *dialog =
        DialogKit::openFrame(context, lz(QStringLiteral("Edit_IP")), QSize(695, 276), true, std::move(done));
    dialog->setObjectName(QStringLiteral("ipPoolEditDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(10);
    body->addWidget(
        DialogKit::textLabel(lz(QStringLiteral("IP_Ranges")), dialog->body(), 14, DialogPalette::textColor));
    addAddressBox(dialog, parts);
    const Credentials credentials = addCredentials(dialog, 140);
    credentials.account->setText(account);
    credentials.password->setText(password);
    QComboBox *area = addAreaLine(dialog, areas);
    // A kept area that the combo does not offer shows by its name.
    dialog->addRebuildStep([area, areas] {
        const bool offered = selectArea && areas.contains(*selectArea);
        const QString shown = selectArea && !offered ? selectArea->name : lz(QStringLiteral("Please_select"));
        if (area->placeholderText() != shown)
            area->setPlaceholderText(shown);
    });
    body->addStretch(1);

    dialog->onOk([dialog, parts, callback] { confirmEdit(dialog, parts, callback); });
    return showIpRangeDialog(dialog);
}
