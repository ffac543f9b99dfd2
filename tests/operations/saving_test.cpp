// Saving an object through the put handler: the request the handler gets, the location the dialog
// shows, each kind of answer, and ending the dialog before an answer.

#include "dialog_support.h"
#include "request/process_support.h"
#include "support/handler_registration.h"
#include "support/test_env.h"

#include "operations/saving_dlg.h"
#include "resources/images.h"

#include <dbscout/dbscout.h>

#include <QFile>
#include <QLabel>
#include <QTimer>

#include <memory>

using namespace Dbscout;
using namespace DbscoutTest;

namespace {

QString Line(const QDialog* dialog, int id)
{
    return FindControl<QLabel>(dialog, id)->text();
}

// Runs the dialog for real and ends it after a while with the given key or button.
void RunAndEndWith(QDialog* dialog, int key)
{
    QTimer::singleShot(300, dialog, [dialog, key] {
        QVERIFY(dialog->isVisible()); // still waiting for its answer
        if (key == kIdCancel)
            Press(dialog, kIdCancel);
        else
            QTest::keyClick(dialog, Qt::Key(key));
    });
    dialog->exec();
}

struct SaveResult
{
    int returned = -1;
    std::string name;
    int exists = -1;
};

} // namespace

class SavingTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initResources(); }
    void init()
    {
        m_env = std::make_unique<TestEnv>();
        m_modal = std::make_unique<ScriptedModal>();
        m_record = m_env->file("put");
        qputenv("DBSCOUT_TEST_HANDLER_RECORD", QByteArray::fromStdString(m_record));
    }
    void cleanup()
    {
        qunsetenv("DBSCOUT_TEST_HANDLER_RECORD");
        m_modal.reset();
        m_env.reset();
        QVERIFY(childProcesses().empty());
    }

    // An overwrite, as the host asks for one after being told the object exists; the end-to-end
    // test saves a new object (no force) through the real handler.
    void handlerGetsTheRequestAndTheBytes()
    {
        QVERIFY(registerTestHandler("molb", "put"));
        std::string bytes(3 << 20, '\0');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 % 251);

        const SaveResult result = Save("molb://local/db/sub/obj?x=1&fixture=save-ok", bytes, 1);
        QCOMPARE(result.returned, 1);
        QCOMPARE(result.name, std::string("pUC19 (2)")); // the link text of a lower-case "ok"
        QCOMPARE(result.exists, 0);
        QVERIFY(m_modal->messages().empty());
        QCOMPARE(
            fileContent(m_record + ".args"),
            testHandlerPath() +
                "\nmolb://local/db/sub/obj?x=1&fixture=save-ok&force=yes&arcname=my%20seq%2egb\n");
        QVERIFY(fileContent(m_record + ".stdin") == bytes);
    }

    void locationLeavesOutCredentials()
    {
        const char* const cases[][2] = {
            {"molb://curator:s3cret@db.example.org:5432/genes/dnarna/MAIN/pUC19?command=put",
             "molb://db.example.org:5432/genes/dnarna/MAIN/"},
            {"molb://h/db?user=u&pass=p&q=a/b/obj", "molb://h/db?q=a/b/"},
            {"molb://h/db?user=u&pass=p/o", "molb://h/db?"}, // the password parameter last
            {"molb://h/d@b/o", "molb://h/d@b/"},             // an @ after the path is kept
            {"pUC19", "pUC19"},
        };
        for (const auto& [url, location] : cases)
            QCOMPARE(savingLocation(url), std::string(location));
        // The dialog shows it, also without a handler to run.
        Save(cases[0][0], "x", 0, [](QDialog* d) {
            QCOMPARE(Line(d, IDC_SAVING_LOCATION),
                     QString("to Data Source: molb://db.example.org:5432/genes/dnarna/MAIN/"));
        });
    }

    void failuresShowTheirMessageUnderTheirCaption_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("error page") << "fixture=save-error"
                                    << "Save failed"
                                    << "Object pUC19 is checked out by curator.";
        QTest::newRow("other status without text") << "fixture=save-denied"
                                                   << "Dbscout error"
                                                   << "Error uloading data.";
        QTest::newRow("handler that cannot be started")
            << ""
            << "Dbscout error"
            << "MOLB protocol error: cannot execute protocol!";
        QTest::newRow("handler that dies") << "testmode=crash"
                                           << "Dbscout error"
                                           << "XML parser error: Error parsing XML";
    }
    void failuresShowTheirMessageUnderTheirCaption()
    {
        QFETCH(QString, query);
        QVERIFY(registerHandler("molb", "put",
                                query.isEmpty() ? "/nonexistent/molb-handler" : testHandlerPath()));
        const SaveResult result =
            Save("molb://local/db/dnarna/MAIN/pUC19?" + query.toStdString(), "ACGT", 1);
        QCOMPARE(result.returned, 0);
        QCOMPARE(result.exists, 0);
        QCOMPARE(result.name, std::string());
        QCOMPARE(int(m_modal->messages().size()), 1);
        QTEST(m_modal->messages().front().caption, "caption");
        QTEST(m_modal->messages().front().text, "text");
        QCOMPARE(m_modal->messages().front().icon, QMessageBox::Critical);
    }

    void withoutPutHandlerTheDialogWaitsToBeEnded()
    {
        QVERIFY(registerTestHandler("molb", "dir")); // another verb does not count
        for (int ending : {kIdCancel, int(Qt::Key_Escape)}) {
            const SaveResult result = Save("molb://local/db/dnarna/MAIN/pUC19", "ACGT", 1,
                                           [ending](QDialog* d) { RunAndEndWith(d, ending); });
            QCOMPARE(result.returned, 0);
            QCOMPARE(result.exists, 0);
            QCOMPARE(result.name, std::string());
        }
        QVERIFY(m_modal->messages().empty());
        QVERIFY(!QFile::exists(QString::fromStdString(m_record + ".args")));
    }

    void cancelDuringASlowHandlerEndsItAndForgetsTheBytes()
    {
        QVERIFY(registerTestHandler("molb", "put"));
        for (const char* mode : {"hang", "hang-with-child"}) {
            // The bytes go away right after the save, so that a late read shows up under the
            // address sanitizer.
            auto bytes = std::make_unique<std::string>(8 << 20, 'g');
            const SaveResult result = Save(
                std::string("molb://local/db/dnarna/MAIN/pUC19?fixture=save-ok&testmode=") + mode,
                *bytes, 0, [](QDialog* d) { RunAndEndWith(d, kIdCancel); });
            bytes.reset();
            QCOMPARE(result.returned, 0);
            QCOMPARE(result.name, std::string());
            QCOMPARE(result.exists, 0);
            QTest::qWait(200); // a late completion message would arrive now
            QVERIFY(m_modal->messages().empty());
            QVERIFY(childProcesses().empty());
        }
    }

private:
    // Saves data as "my seq"; steps runs the dialog (for real, to its end, by default).
    SaveResult Save(
        const std::string& url, const std::string& data, int exists,
        std::function<void(QDialog*)> steps = [](QDialog* d) { d->exec(); })
    {
        m_modal->answerNextDialog(Scripted(std::move(steps)));
        SaveResult result{-1, "my seq", exists};
        result.returned = ::SaveObject(result.name, "my seq.gb", url.c_str(), data.data(),
                                       int(data.size()), result.exists, nullptr);
        return result;
    }

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<ScriptedModal> m_modal;
    std::string m_record;
};

QTEST_MAIN(SavingTest)
#include "saving_test.moc"
