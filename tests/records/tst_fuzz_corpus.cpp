// Replays the checked-in seed corpora of the fuzz targets through their own entry functions, so the
// sanitizer build of the tests sees every seed.

#include "records_fuzz_entry.h"
#include "reply_records_fuzz_entry.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// One row per seed of the folders, named folder/file.
void addSeeds(std::initializer_list<const char *> folders)
{
    QTest::addColumn<QString>("path");
    for (const char *folder : folders) {
        const QDir corpus(QString::fromUtf8(folder));
        const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
        QVERIFY2(files.size() >= 10, qPrintable(corpus.path()));
        for (const QString &file : files)
            QTest::newRow(qPrintable(corpus.dirName() + QLatin1Char('/') + file)) << corpus.filePath(file);
    }
}

// The bytes of the current row's seed; empty when it cannot be read.
QByteArray seedBytes()
{
    QFETCH(QString, path);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstFuzzCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data() { addSeeds({ZORVEK_FUZZ_CORPUS_DIR}); }
    void replay();
    // The reply readers take the record seeds too, as replies and as their "data".
    void replayReplies_data() { addSeeds({ZORVEK_REPLY_CORPUS_DIR, ZORVEK_FUZZ_CORPUS_DIR}); }
    void replayReplies();
};

void TstFuzzCorpus::replay()
{
    const QByteArray bytes = seedBytes();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(zorvekFuzzRecordsOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                      std::size_t(bytes.size())));
}

void TstFuzzCorpus::replayReplies()
{
    const QByteArray bytes = seedBytes();
    QVERIFY(!bytes.isEmpty());
    QVERIFY(zorvekFuzzReplyRecordsOneInput(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                           std::size_t(bytes.size())));
    // The fuzzer compares a third of the record types per input; a seed, every type.
    QCOMPARE(zorvekReplyReadersDifference(bytes, true), QString());
}

QTEST_GUILESS_MAIN(TstFuzzCorpus)
#include "tst_fuzz_corpus.moc"
