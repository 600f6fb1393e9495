// Opening a downloaded file hands the system its file address and reports the outcome.
#include "core/platform/FileOpener.h"
#include "core/platform/UrlOpener.h"

#include "TaskRunner.h"

#include <QTemporaryFile>
#include <QTest>

using namespace sovra;

namespace {
struct RecordingOpener : UrlOpener {
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl &url) override
    {
        opened << url;
        return answer;
    }
};
} // namespace

class TestFileOpener : public QObject {
    Q_OBJECT
private slots:
    void opensExistingFilesOnly()
    {
        state::Container c;
        auto opener = std::make_shared<RecordingOpener>();
        c.overrideWith(urlOpenerProvider, [opener](state::Ref) -> std::shared_ptr<UrlOpener> { return opener; });
        QTemporaryFile file;
        QVERIFY(file.open());
        QVERIFY(testing::await(openDownloadedFile(c, file.fileName())));
        QCOMPARE(opener->opened, QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
        opener->answer = false;
        QVERIFY(!testing::await(openDownloadedFile(c, file.fileName())));
        QVERIFY(!testing::await(openDownloadedFile(c, QStringLiteral("/nonexistent/sovra-file.pdf"))));
        QCOMPARE(opener->opened.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestFileOpener)
#include "tst_file_opener.moc"
