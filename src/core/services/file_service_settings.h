#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Where the file service is and who the user is there. Nothing is built in:
//  - address: ZORVEK_FILE_SERVICE_URL, else "[fileservice] url=" in zorvek.ini beside the program;
//    https, or http for a loopback host; a path is allowed and gets a final "/";
//  - uid: ZORVEK_FILE_SERVICE_UID, else "[fileservice] uid=";
//  - salt: ZORVEK_FILE_SERVICE_SALT only, so no secret sits in a settings file.
// Anything missing or unusable leaves the service not set up; the file page then sends nothing.
struct FileServiceSettings
{
    QUrl base; // ends in "/" when set up
    QString uid;
    QString salt;    // never printed or logged
    QString problem; // empty when set up; otherwise what is missing or which value is unusable

    bool ok() const { return problem.isEmpty() && !base.isEmpty(); }

    struct Sources
    {
        QByteArray url; // null when the variable is not set
        QByteArray uid;
        QByteArray salt;
        QString iniPath; // may not exist
    };

    // Reads the sources in their order of precedence.
    static FileServiceSettings resolve(const Sources &sources);
    // The process environment and the settings file beside the program.
    static Sources programSources();

    // The settings the file page uses; start-up (and tests) set them.
    static void setCurrent(const FileServiceSettings &settings);
    static FileServiceSettings current();

    // Checks one address; source names where it came from. Sets base or problem.
    static FileServiceSettings parseUrl(const QString &value, const QString &source);
};
