// The container dialogs: the batch add of containers and the edit of one container.

#include "pages/containers/box_dialogs.h"

#include "app/localization.h"
#include "ui/app_images.h"
#include "widgets/dialog_kit.h"
#include "widgets/dialog_palette.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

using namespace DialogPalette;
using namespace DialogKit;
using DialogStyle::pixelFont;
using DialogStyle::rgb;

constexpr int addWidth = 508;
constexpr int addRowHeight = 40;
// Everything of the add dialog beside its rows: title, caption, head line, model, area, buttons.
constexpr int addChromeHeight = 270;
constexpr int fieldWidth = 50;
constexpr int fieldHeight = 28;

QLineEdit *dialogField(const QString &hint, QSize size, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedSize(size);
    edit->setFont(pixelFont(12));
    edit->setPlaceholderText(hint);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 0 4px;"
                                       " background: white; color: %2; }")
                            .arg(rgb(borderColor), rgb(textColor)));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(borderColor));
    edit->setPalette(palette);
    return edit;
}

void setTextIfChanged(QLineEdit *edit, const QString &text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void setPlaceholderColour(QComboBox *combo)
{
    QPalette palette = combo->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(borderColor));
    combo->setPalette(palette);
}

const QStringList &boxModels()
{
    static const QStringList models{QStringLiteral("RV1"), QStringLiteral("RV2"), QStringLiteral("RV3"),
                                    QStringLiteral("RV4")};
    return models;
}

} // namespace

// ---- State of the container dialogs ----------------------------------------------------------

QMap<QString, QString> BoxDialogState::emptyBoxRow()
{
    return {{QStringLiteral("name"), QString()},
            {QStringLiteral("ip1"), QString()},
            {QStringLiteral("ip2"), QString()},
            {QStringLiteral("ip3"), QString()},
            {QStringLiteral("ip4"), QString()}};
}

void BoxDialogState::reset()
{
    listBoxAddData = {emptyBoxRow()};
    selectBoxModel.clear();
    boxFocusNodes.clear();
    boxEditName.clear();
    boxEditIp.clear();
}

void DialogHelper::setSelectBoxModel(const QString &model)
{
    setState([model] { selectBoxModel = model; });
}

// ---- Batch add -----------------------------------------------------------------------------

int DialogHelper::boxAddHeight(int rows, int windowHeight)
{
    const int wanted = addRowHeight * rows + addChromeHeight;
    return windowHeight > 0 ? std::min(wanted, windowHeight) : wanted;
}

DialogFrame *DialogHelper::showBoxAddDialog(QWidget *context, const QList<SiteListChildsEntity> &areas,
                                            ResultCallback callback, const QString &title, Completion done)
{
    auto *dialog =
        openFrame(context, title, QSize(addWidth, boxAddHeight(int(listBoxAddData.size()), 0)), true, std::move(done));
    dialog->setObjectName(QStringLiteral("boxAddDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setContentsMargins(24, 10, 16, 0);
    body->setSpacing(10);
    body->addWidget(textLabel(lz(QStringLiteral("Ore_Box_Information")), dialog->body(), 14, textColor, true));

    // The row block: a head line and one line per row, framed; it scrolls once the dialog has
    // reached the window's height, so Ok stays reachable.
    auto *block = new QScrollArea(dialog->body());
    block->setObjectName(QStringLiteral("boxAddRows"));
    block->setFrameShape(QFrame::NoFrame);
    block->setWidgetResizable(true);
    block->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    block->setFixedWidth(450 + 16);
    auto *rowsWidget = new QWidget(block);
    rowsWidget->setObjectName(QStringLiteral("boxAddRowsBody"));
    rowsWidget->setStyleSheet(QStringLiteral("#boxAddRowsBody { background: white; }"));
    auto *rowsLayout = new QVBoxLayout(rowsWidget);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    block->setWidget(rowsWidget);

    auto *head = new QFrame(rowsWidget);
    head->setObjectName(QStringLiteral("boxAddHead"));
    head->setFixedSize(412, addRowHeight);
    head->setStyleSheet(QStringLiteral("#boxAddHead { border: 1px solid %1; border-top-left-radius: 4px;"
                                       " border-top-right-radius: 4px; background: white; }")
                            .arg(rgb(borderColor)));
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(45, 0, 0, 0);
    headLayout->setSpacing(0);
    auto *nameHead = textLabel(lz(QStringLiteral("Name")), head, 14, hintColor);
    nameHead->setFixedWidth(fieldWidth + 50);
    headLayout->addWidget(nameHead);
    headLayout->addWidget(textLabel(QStringLiteral("            IP"), head, 14, hintColor));
    headLayout->addStretch(1);
    auto *headLine = new QHBoxLayout;
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->addWidget(head);
    headLine->addStretch(1);
    rowsLayout->addLayout(headLine);

    auto *rowsColumn = new QVBoxLayout;
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(0);
    rowsLayout->addLayout(rowsColumn);
    rowsLayout->addStretch(1);
    body->addWidget(block);

    const auto captionLine = [dialog](const QString &caption, QWidget *field) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        auto *label = textLabel(caption, dialog->body(), 14, textColor);
        label->setFixedWidth(110);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(label);
        line->addWidget(field);
        line->addStretch(1);
        return line;
    };
    QComboBox *model = dialogCombo(boxModels(), 230, dialog->body());
    model->setObjectName(QStringLiteral("boxModelCombo"));
    model->setAccessibleName(lz(QStringLiteral("Ore_Box_Model")));
    setPlaceholderColour(model);
    QObject::connect(model, &QComboBox::activated, dialog, [](int index) {
        if (index >= 0 && index < boxModels().size())
            setSelectBoxModel(boxModels().at(index));
    });
    body->addLayout(captionLine(lz(QStringLiteral("Ore_Box_Model")), model));
    QComboBox *area = areaCombo(dialog, areas, 230, dialog->body());
    area->setObjectName(QStringLiteral("boxAreaCombo"));
    body->addLayout(captionLine(lz(QStringLiteral("Area")), area));
    body->addStretch(1);

    // The row widgets follow listBoxAddData: made anew when the number of rows changed, their
    // texts brought in line otherwise (so typing keeps the cursor and the focus).
    auto rowWidgets = std::make_shared<QList<QPointer<QWidget>>>();
    const auto makeRows = [rowsWidget, rowsColumn, rowWidgets] {
        for (const QPointer<QWidget> &old : std::as_const(*rowWidgets))
            delete old.data();
        rowWidgets->clear();
        boxFocusNodes.clear();
        const int count = int(listBoxAddData.size());
        for (int r = 0; r < count; ++r) {
            const bool last = r == count - 1;
            auto *line = new QWidget(rowsWidget);
            line->setObjectName(QStringLiteral("boxAddRow%1").arg(r));
            auto *lineLayout = new QHBoxLayout(line);
            lineLayout->setContentsMargins(0, 0, 0, 0);
            lineLayout->setSpacing(8);
            auto *frame = new QFrame(line);
            frame->setObjectName(QStringLiteral("boxAddRowFrame"));
            frame->setFixedSize(412, addRowHeight);
            frame->setStyleSheet(QStringLiteral("#boxAddRowFrame { border: 1px solid %1; border-top: none; %2"
                                                " background: white; }")
                                     .arg(rgb(borderColor), last ? QStringLiteral("border-bottom-left-radius: 4px;"
                                                                                  " border-bottom-right-radius: 4px;")
                                                                 : QString()));
            auto *fields = new QHBoxLayout(frame);
            fields->setContentsMargins(45, 0, 0, 0);
            fields->setSpacing(0);
            // Read by the column's title and the row's number.
            const QString number = QString::number(r + 1);
            QLineEdit *name = dialogField(QStringLiteral("名称"), QSize(fieldWidth, fieldHeight), frame);
            name->setObjectName(QStringLiteral("boxAddName"));
            name->setAccessibleName(lz(QStringLiteral("Name")) + QLatin1Char(' ') + number);
            fields->addWidget(name);
            fields->addSpacing(50);
            OctetFields octets = octetRow(frame, QStringLiteral("IP ") + number, [r](int octet, const QString &text) {
                setState([r, octet, text] {
                    if (r < listBoxAddData.size())
                        listBoxAddData[r][QStringLiteral("ip%1").arg(octet + 1)] = text;
                });
            });
            fields->addWidget(octets.row);
            fields->addStretch(1);
            QObject::connect(name, &QLineEdit::textEdited, name, [r](const QString &text) {
                setState([r, text] {
                    if (r < listBoxAddData.size())
                        listBoxAddData[r][QStringLiteral("name")] = text;
                });
            });
            boxFocusNodes.append({octets.fields[0], octets.fields[1], octets.fields[2], octets.fields[3]});
            lineLayout->addWidget(frame);
            QToolButton *action =
                last ? DialogKit::iconButton(QStringLiteral("images/icon_pool_dialog_add.png"),
                                             QStringLiteral("boxAddRowButton"), lz(QStringLiteral("Add")), line)
                     : DialogKit::iconButton(QStringLiteral("images/icon_pool_delete_red.png"),
                                             QStringLiteral("boxRemoveRowButton"),
                                             lz(QStringLiteral("Delete")) + QLatin1Char(' ') + number, line);
            if (last) {
                QObject::connect(action, &QToolButton::clicked, action,
                                 [] { setState([] { listBoxAddData.append(emptyBoxRow()); }); });
            } else {
                QObject::connect(action, &QToolButton::clicked, action, [r] {
                    setState([r] {
                        if (r < listBoxAddData.size() - 1)
                            listBoxAddData.removeAt(r);
                    });
                });
            }
            lineLayout->addWidget(action);
            lineLayout->addStretch(1);
            rowsColumn->addWidget(line);
            rowWidgets->append(line);
        }
    };
    dialog->addRebuildStep([rowWidgets, makeRows, block, model, dialog] {
        if (rowWidgets->size() != listBoxAddData.size())
            makeRows();
        for (int r = 0; r < rowWidgets->size(); ++r) {
            QWidget *line = rowWidgets->at(r);
            const QMap<QString, QString> &values = listBoxAddData.at(r);
            setTextIfChanged(line->findChild<QLineEdit *>(QStringLiteral("boxAddName")),
                             values.value(QStringLiteral("name")));
            for (int o = 0; o < 4; ++o)
                setTextIfChanged(boxFocusNodes.at(r).at(o), values.value(QStringLiteral("ip%1").arg(o + 1)));
        }
        setComboIndex(model, int(boxModels().indexOf(selectBoxModel)));
        // The dialog grows with its rows up to the window's height; beyond, the rows scroll.
        const int windowHeight = dialog->parentWidget() ? dialog->parentWidget()->height() : 0;
        const int rows = int(listBoxAddData.size());
        const int height = boxAddHeight(rows, windowHeight);
        block->setFixedHeight(addRowHeight * rows + addRowHeight - (addRowHeight * rows + addChromeHeight - height));
    });
    dialog->setHeightRule([dialog] {
        const int windowHeight = dialog->parentWidget() ? dialog->parentWidget()->height() : 0;
        return boxAddHeight(int(listBoxAddData.size()), windowHeight);
    });

    dialog->onOk([dialog, callback] {
        if (!selectArea || selectBoxModel.isEmpty())
            return; // refused without a word; the rows stay as typed
        QVariantList rows;
        for (const QMap<QString, QString> &row : std::as_const(listBoxAddData)) {
            QVariantMap shown;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                shown.insert(it.key(), it.value());
            rows.append(shown);
        }
        const QVariantMap result{{QStringLiteral("list"), rows},
                                 {QStringLiteral("site_id"), selectArea->site_id},
                                 {QStringLiteral("category"), selectBoxModel}};
        selectBoxModel.clear();
        selectArea.reset();
        listBoxAddData = {emptyBoxRow()};
        dialog->finish(true);
        if (callback)
            callback(result);
    });
    const auto leave = [dialog] {
        selectIndex = 0;
        reasonText.clear();
        selectArea.reset();
        selectBoxModel.clear();
        listBoxAddData = {emptyBoxRow()};
        dialog->finish(false);
    };
    dialog->onCancel(leave);
    dialog->onClose(leave);
    dialog->showDialog();
    return dialog;
}

// ---- Edit ----------------------------------------------------------------------------------

DialogFrame *DialogHelper::showBoxEditDialog(QWidget *context, const QString &ip, const QString &name,
                                             ResultCallback callback, Completion done)
{
    boxEditName = name;
    boxEditIp = ip;

    auto *dialog = openFrame(context, QStringLiteral("编辑"), QSize(338, 244), true, std::move(done));
    dialog->setObjectName(QStringLiteral("boxEditDialog"));
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(6);
    body->addWidget(requiredHeading(QStringLiteral("名称"), true, dialog->body()));
    QLineEdit *nameEdit = dialogField(QStringLiteral("名称"), QSize(238, fieldHeight), dialog->body());
    nameEdit->setObjectName(QStringLiteral("boxEditName"));
    nameEdit->setAccessibleName(lz(QStringLiteral("Name")));
    body->addWidget(nameEdit);
    body->addWidget(requiredHeading(QStringLiteral("IP"), true, dialog->body()));
    QLineEdit *ipEdit = dialogField(QStringLiteral("IP"), QSize(238, fieldHeight), dialog->body());
    ipEdit->setObjectName(QStringLiteral("boxEditIp"));
    ipEdit->setAccessibleName(QStringLiteral("IP"));
    body->addWidget(ipEdit);
    body->addStretch(1);

    QObject::connect(nameEdit, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { setState([text] { boxEditName = text; }); });
    QObject::connect(ipEdit, &QLineEdit::textEdited, dialog,
                     [](const QString &text) { setState([text] { boxEditIp = text; }); });
    dialog->addRebuildStep([nameEdit, ipEdit] {
        setTextIfChanged(nameEdit, boxEditName);
        setTextIfChanged(ipEdit, boxEditIp);
    });

    dialog->onOk([dialog, callback] {
        if (boxEditName.isEmpty() || boxEditIp.isEmpty())
            return; // refused without a word
        const QVariantMap result{{QStringLiteral("name"), boxEditName}, {QStringLiteral("ip"), boxEditIp}};
        boxEditName.clear();
        boxEditIp.clear();
        dialog->finish(true);
        if (callback)
            callback(result);
    });
    const auto leave = [dialog] {
        boxEditName.clear();
        boxEditIp.clear();
        dialog->finish(false);
    };
    dialog->onCancel(leave);
    dialog->onClose(leave);
    dialog->showDialog();
    return dialog;
}
