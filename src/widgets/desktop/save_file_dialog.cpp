#include "desktop/save_file_dialog.h"

#include "utils/shell_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

namespace SaveFileDialog {

QString startFolder()
{
    // The download folder is only a name until it exists; a missing one would leave the dialog
    // in the working directory.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QFileInfo(downloads).isDir())
        return downloads;
    return QDir::homePath();
}

DioUtils::SaveDialog dialog()
{
    return [](const QString &title, const QString &proposedName, std::function<void(const QString &)> chosen) {
        auto *dialog = new QFileDialog(ShellWindow::window(), title);
        dialog->setObjectName(QLatin1String(objectName));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(startFolder());
        dialog->selectFile(proposedName);
        // One answer per dialog: the chosen file, or empty when it closes any other way.
        auto answered = std::make_shared<bool>(false);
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
        dialog->open();
    };
}

void install()
{
    DioUtils::setSaveDialog(dialog());
}

} // namespace SaveFileDialog
