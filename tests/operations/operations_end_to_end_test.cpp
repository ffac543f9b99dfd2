// Every object operation of the panel against the real molb handler, each checked afterwards in
// the store itself: through molb-admin and through the handler as another user, never through
// what the panel shows.

#include "dialog_support.h"
#include "panel/panel_harness.h"
#include "panel/real_store.h"

#include "document/result_page.h"
#include "document/xml_exception.h"

#include <QComboBox>
#include <QTreeWidget>

#include <memory>

using namespace Dbscout;
using namespace DbscoutTest;

namespace {

// alice and bob share the group "lab"; carol is in no group. Passwords are the name and "-pw".
const char* const kUsers[][2] = {{"alice", "lab"}, {"bob", "lab"}, {"carol", ""}};

QString Login(const QString& user)
{
    return QString("user=%1&pass=%1-pw").arg(user);
}

} // namespace

class OperationsEndToEndTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_harness = std::make_unique<PanelHarness>();
        h().destroy();
        m_store = std::make_unique<RealStore>(h().env(), 5);
        for (const auto& user : kUsers) {
            QStringList arguments{"user", "add", "demo", user[0]};
            if (*user[1])
                arguments << "--group" << user[1];
            bool ok = false;
            m_store->admin(arguments, &ok, QByteArray(user[0]) + "-pw\n");
            QVERIFY(ok);
        }
        // The imported records belong to alice and her group.
        for (int i = 1; i <= 5; ++i) {
            bool ok = false;
            m_store->admin({"chown", "demo", QString::number(i), "alice:lab"}, &ok);
            QVERIFY(ok);
        }
        h().create();
    }
    void cleanup()
    {
        m_harness.reset();
        m_store.reset();
    }

    void checkOutCheckInAndUndoReachTheStore()
    {
        listAsAlice();
        select({"seq000", "seq001"});
        h().modal().answerNextDialog(TypeComment("taking both"));
        run(ID_CHECK_OUT);
        QCOMPARE(object("seq000").checkoutBy, std::string("alice"));
        QCOMPARE(object("seq001").checkoutBy, std::string("alice"));
        QCOMPARE(object("seq002").checkoutBy, std::string());

        // Everything a user may type in a comment comes back from the log as typed (the Enter
        // key gives the line break the panel sends, CR LF), runs of blanks and tabs included
        // (pasted: the Tab key moves the focus).
        select({"seq000"});
        h().modal().answerNextDialog(Scripted([](QDialog* d) {
            auto* edit = FindControl<QPlainTextEdit>(d, IDC_COMMENT_TEXT);
            QTest::keyClicks(edit, "first line");
            QTest::keyClick(edit, Qt::Key_Return);
            edit->insertPlainText("A&B=C?D;E \"q\" 'q' |/\\ a  b\tc \t\t   end");
            Press(d, kIdOk);
        }));
        run(ID_CHECK_IN);
        const ResultRow checkedIn = object("seq000");
        QCOMPARE(checkedIn.checkoutBy, std::string());
        const QString log = this->log(checkedIn.id);
        QCOMPARE(log.count("revision "), 2);
        QVERIFY2(
            log.contains("    first line\r\n    A&B=C?D;E \"q\" 'q' |/\\ a  b\tc \t\t   end\n"),
            qPrintable(log));

        select({"seq001"});
        run(ID_UNDO_CHECK_OUT);
        const ResultRow undone = object("seq001");
        QCOMPARE(undone.checkoutBy, std::string());
        QCOMPARE(this->log(undone.id).count("revision "), 1); // no revision without a check-in
    }

    void subsetFromSelectionHoldsTheSelectedObjects()
    {
        listAsAlice();
        select({"seq003", "seq001"});
        h().modal().answerNextDialog(TypeSubsetName("Picked"));
        run(ID_CREATE_SUBSET_FROM_SELECTION);
        QCOMPARE(h().queryBox()->currentText(), QString("Picked"));

        const ResultPage picked = listing("alice", "Picked");
        QCOMPARE(picked.caption.name, std::string("Picked"));
        QStringList names;
        for (const ResultRow& row : picked.rows)
            names << QString::fromStdString(row.name);
        names.sort();
        QCOMPARE(names, QStringList({"seq001", "seq003"}));
    }

    void accessChangeHidesTheObjectFromOthers()
    {
        listAsAlice();
        QVERIFY(!object("seq004", "carol").id.empty());
        select({"seq004"});
        h().modal().answerNextDialog(Scripted([](QDialog* d) {
            FindControl<QComboBox>(d, IDC_ACCESS_OTHER)->setCurrentIndex(0); // no access
            Press(d, kIdOk);
        }));
        run(ID_OBJECT_ACCESS);

        const ResultRow forGroup = object("seq004", "bob");
        QCOMPARE(forGroup.mode.substr(2), std::string("-"));
        QVERIFY(object("seq004", "carol").id.empty());

        // Nor does carol get the bytes by asking for the id.
        bool ok = true;
        const QByteArray answer = m_store->request(fetchUrl(forGroup.id, "carol"), &ok);
        QVERIFY(!ok);
        QVERIFY(!answer.contains("ACGT"));
    }

    void saveNewThenOverwriteAfterExist()
    {
        // The place and name come from a save-mode panel, as a host gets them.
        h().destroy();
        h().create(false);
        listAsAlice();
        QTest::keyClicks(h().nameBox(), "fresh");
        std::string url, name;
        int flag = 0;
        QVERIFY(h().dbscout()->GetURL(url, flag, name));

        int exists = 0;
        auto save = [&](const QByteArray& bytes) {
            h().modal().answerNextDialog(Scripted([](QDialog* d) { d->exec(); }));
            std::string stored = "fresh";
            return ::SaveObject(stored, "fresh.fasta", url.c_str(), bytes.constData(),
                                int(bytes.size()), exists, nullptr);
        };
        const QByteArray first = ">fresh first version\nACGTACGTTTGA\n";
        const QByteArray second = ">fresh second version\nGGGCCCAAATTT\n";
        QCOMPARE(save(first), 1);
        QCOMPARE(exists, 0);
        const std::string id = object("fresh", "alice").id;
        QVERIFY(!id.empty());
        QCOMPARE(m_store->request(fetchUrl(id, "alice")), first);

        QCOMPARE(save(second), 0);
        QCOMPARE(exists, 1);
        QVERIFY(h().modal().messages().empty());
        QCOMPARE(m_store->request(fetchUrl(id, "alice")), first); // the refused save stored nothing

        QCOMPARE(save(second), 1); // the host asked and the user chose to overwrite
        QCOMPARE(m_store->request(fetchUrl(id, "alice")), second);
        QCOMPARE(log(id).count("revision "), 2);
    }

private:
    PanelHarness& h() { return *m_harness; }

    void listAsAlice()
    {
        QVERIFY(h().go("molb://alice:alice-pw@local/demo/dnarna/", "MAIN", 20000));
        QCOMPARE(h().list()->topLevelItemCount(), 5);
    }

    void select(const QStringList& names) { QCOMPARE(h().select(names), int(names.size())); }

    // Runs a panel command and waits for the listing the handler answers with.
    void run(int command)
    {
        h().command(command);
        QVERIFY(h().waitForListing(20000));
        for (const ShownMessage& message : h().modal().messages())
            QFAIL(qPrintable(message.text));
    }

    // The MAIN listing (or a subset's) of DNA/RNA objects as user sees it, from the handler.
    ResultPage listing(const QString& user, const QString& subset = "MAIN") const
    {
        const QString url =
            "molb://local/demo/dnarna/?start=0&page=100&query=" + subset + "&" + Login(user);
        ResultPage result;
        try {
            result.parseText(m_store->request(url).constData());
        } catch (const CXMLException& e) {
            qWarning() << "listing" << url << "unreadable:" << e.message().c_str();
        }
        return result;
    }

    // The named object's row as user sees it; an empty id when it is not listed.
    ResultRow object(const QString& name, const QString& user = "bob") const
    {
        for (const ResultRow& row : listing(user).rows)
            if (row.name == name.toStdString())
                return row;
        return {};
    }

    QString fetchUrl(const std::string& id, const QString& user) const
    {
        return QString("molb://local/demo/dnarna/%1?%2&command=fetch")
            .arg(QString::fromStdString(id), Login(user));
    }

    // molb-admin log of the object: one "revision N" line per revision, comments indented.
    QString log(const std::string& id) const
    {
        return QString::fromUtf8(m_store->admin({"log", "demo", QString::fromStdString(id)}));
    }

    std::unique_ptr<PanelHarness> m_harness;
    std::unique_ptr<RealStore> m_store;
};

QTEST_MAIN(OperationsEndToEndTest)
#include "operations_end_to_end_test.moc"
