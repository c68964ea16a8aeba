/*
 * Sends each of the file page's three pickers to the function a setter stored or, when that
 * function is empty, to the program's own dialog. Each setter only replaces the stored function,
 * so the next call uses the new one.
 */
#include "desktop/file_pickers.h"

#include "desktop/save_file_dialog.h"
#include "utils/shell_window.h"

#include <QFileDialog>
#include <QStandardPaths>

#include <memory>

namespace FilePickers {

namespace {

// Each picker lives in a function-local static, made on first use and empty until a setter fills
// it.
SavePicker &savePicker()
{
    static SavePicker picker;
    return picker;
}

OpenPicker &openFilePicker()
{
    static OpenPicker picker;
    return picker;
}

OpenPicker &openFolderPicker()
{
    static OpenPicker picker;
    return picker;
}

// A window-modal dialog that answers once: the selection, or empty when it closes another way.
void openDialog(const char *objectName, QFileDialog::FileMode mode, Answer answer)
{
    auto *dialog = new QFileDialog(ShellWindow::window());
    dialog->setObjectName(QLatin1String(objectName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    // An accepted dialog emits fileSelected and then finished; the shared flag keeps finished from
    // answering a second time with an empty path.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answered, answer](const QString &path) {
        if (*answered)
            return;
        *answered = true;
        answer(path);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [answered, answer](int) {
        if (*answered)
            return;
        *answered = true;
        answer(QString());
    });
    // open() shows the dialog window-modal and returns at once; the dialog deletes itself on
    // close, and both connections go with it.
    dialog->open();
}

} // namespace

void saveFile(const QString &title, const QString &proposedName, Answer answer)
{
    // An empty std::function tests false, so clearing a picker falls back to the dialog.
    if (savePicker())
        savePicker()(title, proposedName, std::move(answer));
    else
        SaveFileDialog::dialog()(title, proposedName, std::move(answer));
}

void openFile(Answer answer)
{
    if (openFilePicker())
        openFilePicker()(std::move(answer));
    else
        openDialog(openFileObjectName, QFileDialog::ExistingFile, std::move(answer));
}

void openFolder(Answer answer)
{
    if (openFolderPicker())
        openFolderPicker()(std::move(answer));
    else
        openDialog(openFolderObjectName, QFileDialog::Directory, std::move(answer));
}

void setSavePicker(SavePicker picker)
{
    savePicker() = std::move(picker);
}

void setOpenFilePicker(OpenPicker picker)
{
    openFilePicker() = std::move(picker);
}

void setOpenFolderPicker(OpenPicker picker)
{
    openFolderPicker() = std::move(picker);
}

} // namespace FilePickers
