/*
 * Builds the save-file function the DioUtils helpers use. Each call opens a non-blocking save
 * dialog over the main window, starting in the downloads folder with the proposed name selected,
 * and reports the outcome through the callback. install() hands that function to DioUtils.
 */
#include "services/save_file_dialog.h"

#include "app/window_shell.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace SaveFileDialog {

DioUtils::SaveDialog dialog()
{
    return [](const QString &title, const QString &proposedName, std::function<void(const QString &)> chosen) {
        auto *dialog = new QFileDialog(WindowShell::window(), title);
        dialog->setObjectName(QLatin1String(objectName));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
        dialog->selectFile(proposedName);
        // One answer per dialog: the chosen file, or empty when it closes any other way.
        auto answered = std::make_shared<bool>(false);
        // The flag is shared by both connections, so whichever signal arrives first gives the
        // answer and the other returns; chosen runs once per dialog.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answered, chosen](const QString &path) {
            if (*answered)
                return;
            *answered = true;
            chosen(path);
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [answered, chosen](int) {
            if (*answered)
                return;
            *answered = true;
            chosen(QString());
        });
        // open() returns at once, and the dialog deletes itself when it closes.
        dialog->open();
    };
}

void install()
{
    DioUtils::setSaveDialog(dialog());
}

} // namespace SaveFileDialog
