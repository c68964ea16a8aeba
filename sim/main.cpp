/*
 * Reads the listening port, the data seed and the file-service port from the command line, then
 * starts the simulated back end and the simulated file service and runs the event loop until the
 * process ends. Either port may be 0, so the ports actually bound are printed for whoever started
 * the process to read. A malformed or out-of-range port exits with code 2 before anything listens;
 * a port that cannot be bound exits with code 1.
 */
#include "sim_file_service.h"
#include "sim_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvek-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The simulated Zorvek back end, on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                  QStringLiteral("Port to listen on; 0 picks a free one."), QStringLiteral("port"),
                                  QStringLiteral("25608"));
    QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the generated data."),
                                  QStringLiteral("seed"), QStringLiteral("20261214"));
    QCommandLineOption filePortOption(QStringLiteral("file-port"),
                                      QStringLiteral("Port of the simulated file service; 0 picks a free one."),
                                      QStringLiteral("port"), QStringLiteral("25609"));
    parser.addOption(portOption);
    parser.addOption(seedOption);
    parser.addOption(filePortOption);
    parser.process(app);

    bool ok = false;
    // toUInt fails on text that is not a non-negative decimal number, and anything above 65535
    // would wrap when narrowed to quint16 below, so both cases are rejected here.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "zorvek-sim: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    const uint filePort = parser.value(filePortOption).toUInt(&ok);
    if (!ok || filePort > 65535) {
        std::fprintf(stderr, "zorvek-sim: bad file-service port %s\n", qPrintable(parser.value(filePortOption)));
        return 2;
    }
    sim::SimServer server(parser.value(seedOption).toUInt());
    // listen returns the port it actually bound, which differs from the request when 0 asks for a
    // free one; 0 signals failure.
    const quint16 bound = server.listen(quint16(port));
    if (bound == 0) {
        std::fprintf(stderr, "zorvek-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    sim::SimFileService files;
    const quint16 fileBound = files.listen(quint16(filePort));
    if (fileBound == 0) {
        std::fprintf(stderr, "zorvek-sim: the file service cannot listen on 127.0.0.1:%u\n", filePort);
        return 1;
    }
    // The bound ports, not the requested ones, are reported, and stdout is flushed so a reader of
    // the pipe sees both lines before the event loop starts.
    std::printf("listening on %u\n", bound);
    std::printf("file service listening on %u\n", fileBound);
    std::fflush(stdout);
    return app.exec();
}
