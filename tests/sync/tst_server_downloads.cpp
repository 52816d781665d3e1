#include "LibraryText.h"
#include "sync/HttpDownload.h"
#include "sync/ServerFiles.h"
#include "sync/TestServer.h"

#include <atomic>
#include <memory>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <QUrl>
#include <thread>

namespace {

const QByteArray End = "++++++++\r\n";
const QByteArray ServerCopy =
    LibraryText::Header + LibraryText::block("From the server") + LibraryText::block("Another one") + End;
const QByteArray EarlierCopy = LibraryText::Header + LibraryText::block("Earlier") + End;

} // namespace

class ServerDownloadsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_www;
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_program;

    QString remotePath() const { return m_program.filePath(ServerFiles::RemoteFileName); }

    // Only the copy itself may be left in the program folder, never a half-written temporary.
    QStringList programFiles() const { return QDir(m_program.path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_www.isValid());
        QVERIFY(QDir(m_www.path()).mkdir("files"));
        QVERIFY(LibraryText::writeAll(m_www.filePath("files/zorbethremote.txt"), ServerCopy));
        m_server = std::make_unique<TestServer>(m_www.path());
        QVERIFY(m_server->running());
    }

    void init()
    {
        QDir(m_program.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_program.path()));
        QVERIFY(LibraryText::writeAll(remotePath(), EarlierCopy));
        m_server->takeRequests();
    }

    void address_joinsBaseAndFilesFolder_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trailing slash") << "http://example.org/"
                                        << "http://example.org/files/zorbethremote.txt";
        QTest::newRow("no trailing slash") << "http://example.org"
                                           << "http://example.org/files/zorbethremote.txt";
        QTest::newRow("below a folder") << "https://example.org/zb"
                                        << "https://example.org/zb/files/zorbethremote.txt";
        QTest::newRow("blanks around") << " http://example.org/ "
                                       << "http://example.org/files/zorbethremote.txt";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << "";
    }

    void address_joinsBaseAndFilesFolder()
    {
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(ServerFiles::address(base, ServerFiles::RemoteFileName), expected);
    }

    void serverCopy_replacesEarlierCopy_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("direct") << "";
        QTest::newRow("redirected") << "redirect/";
    }

    void serverCopy_replacesEarlierCopy()
    {
        QFETCH(QString, prefix);
        QFile::setPermissions(remotePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const auto before = QFileInfo(remotePath()).permissions();

        const HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(m_server->url(prefix), m_program.path());

        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.error, QString());
        QCOMPARE(result.httpStatus, 200L);
        QCOMPARE(LibraryText::readAll(remotePath()), ServerCopy);
        QCOMPARE(QFileInfo(remotePath()).permissions(), before);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void failedDownload_keepsEarlierCopy_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("error");
        QTest::newRow("not found") << m_server->url("status/404/") << "The server answered 404 (Not Found).";
        QTest::newRow("server error")
            << m_server->url("status/500/") << "The server answered 500 (Internal Server Error).";
        QTest::newRow("cut off before its length")
            << m_server->url("cut/") << "The server closed the connection before the whole file arrived.";
        QTest::newRow("cut off without a length")
            << m_server->url("close/") << "The server copy is cut off or is not a library file.";
        QTest::newRow("html page") << m_server->url("html/")
                                   << "The server copy is cut off or is not a library file.";
        QTest::newRow("nobody listening")
            << "http://127.0.0.1:1/"
            << "Could not connect to the server at http://127.0.0.1:1/files/zorbethremote.txt.";
        QTest::newRow("name and password not shown")
            << "http://someone:secret@127.0.0.1:1/"
            << "Could not connect to the server at http://127.0.0.1:1/files/zorbethremote.txt.";
        // The server's own folder holds a library, so a followed redirect would succeed.
        const QString local = QUrl::fromLocalFile(m_www.path()).toString();
        QTest::newRow("redirect to a local file")
            << m_server->url("goto/" + local + "/")
            << "The server redirected the download to " + local +
                   "/files/zorbethremote.txt; a redirect to a \"file\" address is refused.";
        QTest::newRow("redirect to ftp")
            << m_server->url("goto/ftp://127.0.0.1:1/")
            << "The server redirected the download to ftp://127.0.0.1:1/files/zorbethremote.txt; a redirect "
               "to a \"ftp\" address is refused.";
    }

    void failedDownload_keepsEarlierCopy()
    {
        QFETCH(QString, base);
        QFETCH(QString, error);

        const HttpDownload::Result result = ServerFiles::DownloadRemoteCodeFile(base, m_program.path());

        QVERIFY(!result.ok);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.error, error);
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void sizeLimit_stopsLargerBodies_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error");
        const qint64 size = ServerCopy.size();
        QTest::newRow("exactly the limit") << "" << size << "";
        QTest::newRow("length announced over the limit")
            << "" << size - 1
            << QStringLiteral("The download was stopped: it is larger than %1 bytes, the most accepted.")
                   .arg(size - 1);
        QTest::newRow("no length, over the limit")
            << "close/" << qint64(16)
            << "The download was stopped: it is larger than 16 bytes, the most accepted.";
        QTest::newRow("endless") << "endless/" << (qint64(1) << 20)
                                 << "The download was stopped: it is larger than 1 MiB, the most accepted.";
    }

    void sizeLimit_stopsLargerBodies()
    {
        QFETCH(QString, prefix);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        HttpDownload::Options options;
        options.maxBytes = maxBytes;
        QElapsedTimer clock;
        clock.start();

        const HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(m_server->url(prefix), m_program.path(), nullptr, options);

        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(result.error, error);
        QCOMPARE(result.ok, error.isEmpty());
        QCOMPARE(LibraryText::readAll(remotePath()), result.ok ? ServerCopy : EarlierCopy);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void httpsRedirectToHttp_isRefused()
    {
        TestServer secure(m_www.path(), TestServer::Scheme::Https);
        QVERIFY(secure.running());
        HttpDownload::Options options;
        options.caBundle = secure.caBundle();
        // The secure server itself is trusted and serves the copy.
        HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(secure.url(), m_program.path(), nullptr, options);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(LibraryText::writeAll(remotePath(), EarlierCopy));
        m_server->takeRequests();

        result = ServerFiles::DownloadRemoteCodeFile(secure.url("goto/" + m_server->url()), m_program.path(),
                                                     nullptr, options);

        QVERIFY(!result.ok);
        QCOMPARE(result.error, "The server redirected the download from https to " + m_server->url() +
                                   "files/zorbethremote.txt; a redirect from https to http is refused.");
        QCOMPARE(m_server->takeRequests(), QStringList());
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void failedFirstDownload_leavesNoFile()
    {
        QVERIFY(QFile::remove(remotePath()));

        const HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(m_server->url("close/"), m_program.path());

        QVERIFY(!result.ok);
        QCOMPARE(programFiles(), QStringList());
    }

    void stalledServer_timesOut_data()
    {
        QTest::addColumn<long>("lowSpeedBytes");
        QTest::addColumn<long>("totalSeconds");
        QTest::newRow("too slow") << 100L << 0L;
        QTest::newRow("whole transfer too long") << 0L << 2L;
    }

    void stalledServer_timesOut()
    {
        QFETCH(long, lowSpeedBytes);
        QFETCH(long, totalSeconds);
        HttpDownload::Options options;
        options.lowSpeedBytesPerSecond = lowSpeedBytes;
        options.lowSpeedSeconds = 2;
        options.totalTimeoutSeconds = totalSeconds;
        QElapsedTimer clock;
        clock.start();

        const HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(m_server->url("stall/"), m_program.path(), nullptr, options);

        QVERIFY(!result.ok);
        QCOMPARE(result.error, QStringLiteral("The connection timed out."));
        QVERIFY2(clock.elapsed() >= 1500 && clock.elapsed() < 5000,
                 qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void cancelFromAnotherThread_stopsWithinASecond()
    {
        std::atomic<bool> cancel = false;
        HttpDownload::Result result;
        QElapsedTimer clock;
        {
            std::jthread worker([&] {
                result =
                    ServerFiles::DownloadRemoteCodeFile(m_server->url("stall/"), m_program.path(), &cancel);
            });
            QTest::qWait(500); // the transfer is under way
            clock.start();
            cancel = true;
        }

        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QCOMPARE(result.error, QStringLiteral("The download was cancelled."));
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
        QCOMPARE(programFiles(), QStringList{ServerFiles::RemoteFileName});
    }

    void cancelledBeforeStart_makesNoRequest()
    {
        const std::atomic<bool> cancel = true;

        const HttpDownload::Result result =
            ServerFiles::DownloadRemoteCodeFile(m_server->url(), m_program.path(), &cancel);

        QVERIFY(result.cancelled);
        QCOMPARE(m_server->takeRequests(), QStringList());
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
    }

    void emptyServerUrl_failsWithoutRequest()
    {
        QElapsedTimer clock;
        clock.start();

        const HttpDownload::Result result = ServerFiles::DownloadRemoteCodeFile(QString(), m_program.path());

        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!result.ok);
        QCOMPARE(result.httpStatus, 0L);
        QCOMPARE(result.error, QStringLiteral("No server address is set (Options > Server Address)."));
        QCOMPARE(m_server->takeRequests(), QStringList());
        QCOMPARE(LibraryText::readAll(remotePath()), EarlierCopy);
    }
};

QTEST_GUILESS_MAIN(ServerDownloadsTest)
#include "tst_server_downloads.moc"
