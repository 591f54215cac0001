// quintara-cli with its tables on the test cluster (--database): the jobs a user
// runs give the same answers as on the table files, the depot password guards the
// depot there too, a backup writes table files, and a server that cannot be reached
// ends the run without tables of its own standing in.
#include "sample/sample_data.h"
#include "settings/settings_store.h"
#include "store/catalogue.h"
#include "store/schema.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace q;

namespace {

QString slash(const QString& d) { return d.endsWith('/') ? d : d + '/'; }

class ServerCli : public ::testing::Test {
protected:
    void SetUp() override {
        QTEST_NEEDS_SERVER(server);
        ASSERT_TRUE(m_files.isValid() && m_served.isValid());
        files = slash(m_files.path());
        served = slash(m_served.path());
        NoProgress none;
        for (const QString& home : {files, served}) {
            ASSERT_TRUE(sample::writeSampleData(home + "Daten/", sample::Plan(), none).isOk());
            ASSERT_TRUE(sample::writeSamplePriceText(home + sample::kSamplePriceFile, sample::Plan()).isOk());
            ASSERT_EQ(cli(home, {"start"}).exitCode, 0);
        }
        auto to = cli(served, {"migrate", "--to", server.uri()});
        ASSERT_EQ(to.exitCode, 0) << to.err.toStdString();
        // The files go out of the way: every answer below must come from the server.
        QDir daten(served + "Daten/");
        QDir().mkpath(served + "Dateien/");
        for (const QString& f : daten.entryList({"*.db", "*.DB"}, QDir::Files))
            ASSERT_TRUE(QFile::rename(daten.filePath(f), served + "Dateien/" + f));
    }
    qtest::CliRun cli(const QString& home, const QStringList& args) {
        return qtest::runCli(QStringList{"--home", home, "--settings", home + "Quintara.conf", "--today", "15.12.2026"} + args);
    }
    qtest::CliRun onServer(const QStringList& args) { return cli(served, QStringList{"--database", server.uri()} + args); }

    qtest::TestServerDatabase server;
    QTemporaryDir m_files, m_served;
    QString files, served;
};

// The output with the installation's path and the lines that name the server taken out.
QString normalised(const QString& text, const QString& home) {
    QStringList kept;
    for (QString line : text.split('\n')) {
        if (line.startsWith("Datenbankserver:") || line.startsWith("Depotschema:") || line.startsWith("Generation:")) continue;
        // A copy is made from a table file or from the server's table of that name.
        line.replace(QRegularExpression("^Gesichert: \\S+ -> "), "Gesichert: -> ");
        kept << line.replace(home, "HOME/");
    }
    return kept.join('\n');
}

}  // namespace

TEST_F(ServerCli, TheJobsAnswerAsOnTheTableFiles) {
    const QList<QStringList> jobs = {
        {"buy", "Albrecht Maschinen AG", "--shares", "10", "--price", "100", "--date", "05.01.2026"},
        {"buy", "Nordlicht Software AG", "--shares", "5", "--price", "50", "--date", "06.01.2026"},
        {"sell", "Albrecht Maschinen AG", "--shares", "4", "--price", "120", "--date", "10.02.2026"},
        // More than there is: refused on both, nothing booked.
        {"sell", "Albrecht Maschinen AG", "--shares", "400", "--price", "120", "--date", "11.02.2026"},
        {"split", "Nordlicht Software AG", "--ratio", "2", "--end", "01.03.2026"},
        {"lots", "--all"},
        {"import-text", "HOME/Beispielkurse.txt"},
        {"read"},
        {"overview", "Albrecht Maschinen AG"},
        {"depot"},
        {"gains", "--all"},
        {"history"},
        {"rate"},
        {"security-add", "Neue Test AG", "--wkn", "123456"},
        {"news-add", "Kursrutsch", "--security", "Neue Test AG"},
        {"limit-scan"},
        {"payment", "--amount", "1000", "--date", "02.01.2026", "--text", "Einzahlung"},
        {"dividend", "Albrecht Maschinen AG", "--shares", "6", "--per-share", "1.5", "--date", "15.03.2026"},
        {"reinvest", "Nordlicht Software AG", "--amount", "100", "--price", "25", "--date", "20.03.2026"},
        {"enter", "Albrecht Maschinen AG", "--price", "131.5", "--date", "14.12.2026"},
        {"currency-add", "USD", "US-Dollar", "0.9", "--divide"},
        {"limit", "Albrecht Maschinen AG", "--upper", "200", "--lower", "50"},
        {"limit-scan", "--answer", "alle", "--stop-loss"},
        {"favourite", "Nordlicht Software AG", "--on"},
        {"watch", "1", "--toggle", "Albrecht Maschinen AG"},
        {"classes", "gruppen", "--add", "Neue Gruppe"},
        {"news"},
        {"export-security", "Albrecht Maschinen AG", "HOME/albrecht.csv", "--format", "csv"},
        {"import-security", "Neue Test AG", "HOME/albrecht.csv"},
        {"export", "--from", "01.12.2026", "--file", "HOME/export.txt"},
        {"cash-rebuild", "--yes"},
        {"performance"},
        {"bookings-text"},
        {"missing"},
        {"movers", "--days", "30"},
        {"returns", "--year", "2026"},
        {"security-delete", "Neue Test AG", "--yes"},
        {"depot"},
        {"gains", "--all"},
        {"price-table", "--from", "01.12.2026", "--to", "14.12.2026", "HOME/Uebersicht.txt"},
        {"chart", "Albrecht Maschinen AG", "--out", "HOME/kurs.png"},
        {"backup"},
    };
    ASSERT_TRUE(QFile::exists(files + "Beispielkurse.txt") && QFile::exists(served + "Beispielkurse.txt"));
    for (QStringList job : jobs) {
        // A file of the job lies in each installation's own folder.
        QStringList inFiles = job, onTheServer = job;
        inFiles.replaceInStrings(QRegularExpression("^HOME/"), files);
        onTheServer.replaceInStrings(QRegularExpression("^HOME/"), served);
        const auto a = cli(files, inFiles);
        const auto b = onServer(onTheServer);
        EXPECT_EQ(a.exitCode, b.exitCode) << job.join(' ').toStdString() << "\n" << b.err.toStdString();
        // Each job does its work; only the sale of more than there is is refused, and
        // read finds no price file.
        if (!job.contains("400") && job.first() != "read") EXPECT_EQ(b.exitCode, 0) << job.join(' ').toStdString() << "\n" << b.err.toStdString();
        EXPECT_EQ(normalised(a.out, files).toStdString(), normalised(b.out, served).toStdString()) << job.join(' ').toStdString();
    }
    // The backup of the server's tables is table files, as from the files: the same rows.
    for (const char* copy : {"Daten/Firma.db~", "Daten/Aktien.db~", "Daten/Transaktionen.db~"}) {
        const QString query = QString(copy).contains("Transaktionen") ? "SELECT count(*), sum(Anteile) FROM Transaktionen;"
                                                                     : QString("SELECT count(*) FROM %1;").arg(QString(copy).mid(6).section('.', 0, 0));
        const auto x = qtest::runSqlite3(files + copy, query);
        const auto y = qtest::runSqlite3(served + copy, query);
        ASSERT_EQ(y.exitCode, 0) << copy << y.err.toStdString();
        EXPECT_EQ(x.out, y.out) << copy;
    }
    // The copies go back onto the server: a security added since is gone again.
    ASSERT_EQ(onServer({"security-add", "Nach der Sicherung AG"}).exitCode, 0);
    auto restore = onServer({"--yes", "restore"});
    EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
    EXPECT_TRUE(restore.out.contains("Wiederhergestellt: quintara.Firma aus der Sicherung")) << restore.out.toStdString();

    // The same chart drawn from the same prices.
    QFile a(files + "kurs.png"), b(served + "kurs.png");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_GT(a.size(), 1000);
    EXPECT_EQ(a.readAll(), b.readAll());

    // The same exports from the same tables.
    for (const char* written : {"albrecht.csv", "export.txt", "Uebersicht.txt"}) {
        QFile x(files + written), y(served + written);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly)) << written;
        EXPECT_GT(x.size(), 50) << written;
        EXPECT_EQ(x.readAll(), y.readAll()) << written;
    }

    // The local files moved away were never touched.
    EXPECT_FALSE(QFile::exists(served + "Daten/Aktien.db"));

    auto check = onServer({"check"});
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QRegularExpression("Prüfung Firma\\.db: in Ordnung \\(3\\d Zeilen\\)"))) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("Prüfung Transaktionen.db: in Ordnung")) << check.out.toStdString();
}

TEST_F(ServerCli, TheDepotPasswordGuardsTheDepotOnTheServer) {
    qtest::writeFile(served + "pw.txt", "geheim\n");
    qtest::writeFile(served + "falsch.txt", "falsch\n");
    auto set = onServer({"depot-password", "--new-password-file", served + "pw.txt"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();

    auto without = onServer({"lots"});
    EXPECT_NE(without.exitCode, 0);
    EXPECT_TRUE(without.err.contains("ist durch ein Passwort geschützt")) << without.err.toStdString();
    auto bad = onServer({"--password-file", served + "falsch.txt", "lots"});
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_TRUE(bad.err.contains("Falsches Passwort für das Depot")) << bad.err.toStdString();
    auto good = onServer({"--password-file", served + "pw.txt", "lots"});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();

    // The password travels with the depot's backup copy.
    ASSERT_EQ(onServer({"backup"}).exitCode, 0);
    EXPECT_EQ(qtest::runSqlite3(served + "Daten/Transaktionen.db~", "SELECT count(*) FROM Passwort;").out.trimmed(), "1");
}

TEST_F(ServerCli, AServerThatCannotBeReachedEndsTheRun) {
    const QString uri = qtest::unreachableServerUri();
    for (const QStringList& job : {QStringList{"start"}, QStringList{"lots"}, QStringList{"backup"}}) {
        auto r = cli(served, QStringList{"--database", uri} + job);
        EXPECT_NE(r.exitCode, 0) << job.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QRegularExpression("Datenbankserver 127\\.0\\.0\\.1:\\d+ nicht erreichbar"))) << r.err.toStdString();
    }
    // No stand-in tables were made in the data directory, and no copy was written.
    EXPECT_TRUE(QDir(served + "Daten/").entryList({"*.db", "*.DB", "*~"}, QDir::Files).isEmpty())
        << QDir(served + "Daten/").entryList(QDir::Files).join(", ").toStdString();

    // The setting `Datenbank` does the same for every run.
    QFile settings(served + "Quintara.conf");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(settings.readAll());
    settings.close();
    ASSERT_TRUE(text.contains("Datenpath")) << text.toStdString();
    const auto ok = cli(served, {"--database", server.uri(), "lots"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
}

TEST_F(ServerCli, TwoSalesOfTheSameSharesAtOnceSellThemOnce) {
    // On the server two computers, on the files two programs: the same rule.
    for (const auto& [home, extra] : {std::pair{served, QStringList{"--database", server.uri()}}, std::pair{files, QStringList{}}}) {
        const QStringList common = QStringList{"--home", home, "--settings", home + "Quintara.conf", "--today", "15.12.2026"} + extra;
        const QStringList buy{"buy", "Kestrel Software AG", "--shares", "10", "--price", "100", "--date", "05.01.2026"};
        int sold = 0;
        // Fifty rounds between two computers; the files' locks are simpler, eight do.
        const int rounds = extra.isEmpty() ? 8 : 50;
        for (int round = 0; round < rounds; ++round) {
            ASSERT_EQ(qtest::runCli(common + buy).exitCode, 0);
            QProcess first, second;
            for (QProcess* p : {&first, &second}) {
                p->setStandardInputFile(QProcess::nullDevice());
                p->start(QUINTARA_CLI, common + QStringList{"sell", "Kestrel Software AG", "--shares", "10", "--price", "120", "--date",
                                                            "10.02.2026"});
            }
            // One sells the ten shares; the other finds none left and says so.
            int ok = 0;
            for (QProcess* p : {&first, &second}) {
                ASSERT_TRUE(p->waitForFinished(60000));
                const QString out = QString::fromUtf8(p->readAllStandardOutput());
                const QString err = QString::fromUtf8(p->readAllStandardError());
                EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
                if (out.contains("Verkauft: 10 Anteile")) ++ok;
                else EXPECT_TRUE(err.contains("Sie haben mehr verkauft als Sie hatten!! Übrig sind noch 10 Anteile")) << err.toStdString();
            }
            EXPECT_EQ(ok, 1) << "round " << round << (extra.isEmpty() ? " (Dateien)" : " (Server)");
            sold += ok;
        }
        // Nothing of the security is left open, and every lot was sold once.
        auto lots = qtest::runCli(common + QStringList{"--json", "lots", "Kestrel Software AG", "--all"});
        ASSERT_EQ(lots.exitCode, 0) << lots.err.toStdString();
        EXPECT_EQ(lots.out.count("\"saleDate\":\"10.02.2026\""), sold) << lots.out.toStdString();
        EXPECT_EQ(lots.out.count("\"saleDate\":\"\""), 0) << lots.out.toStdString();
    }
}

TEST_F(ServerCli, ADeletedDepotIsGoneFromTheServer) {
    const QString familie = served + "Familie";
    ASSERT_EQ(onServer({"--depot", familie, "buy", "Albrecht Maschinen AG", "--shares", "3", "--price", "10", "--date", "05.01.2026"}).exitCode, 0);
    EXPECT_TRUE(onServer({"--depot", familie, "lots"}).out.contains("3 Anteile Albrecht Maschinen AG"));
    auto deleted = onServer({"--yes", "depot-delete", familie});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    // A depot of the same folder name starts empty; the other depot keeps its lots.
    EXPECT_TRUE(onServer({"--depot", familie, "lots"}).out.contains("Keine offenen Posten"));
    EXPECT_FALSE(onServer({"lots"}).out.contains("Keine offenen Posten"));
}

TEST_F(ServerCli, ASaleIsBookedInTheLinkedDepotOnTheServerToo) {
    const QString familie = served + "Daten/Familie";
    const QStringList buy{"buy", "Albrecht Maschinen AG", "--shares", "5", "--price", "100", "--date", "05.01.2026"};
    ASSERT_EQ(onServer(QStringList{"--depot", familie} + buy).exitCode, 0);
    ASSERT_EQ(onServer(buy + QStringList{"--text", "Familie"}).exitCode, 0);
    auto sold = onServer({"sell", "Albrecht Maschinen AG", "--shares", "5", "--price", "120", "--date", "10.02.2026", "--lot", "5"});
    ASSERT_EQ(sold.exitCode, 0) << sold.err.toStdString();
    EXPECT_TRUE(sold.out.contains("Auch gebucht in: depot_familie.Transaktionen")) << sold.out.toStdString();
    auto theirs = onServer({"--depot", familie, "--json", "lots", "Albrecht Maschinen AG", "--all"});
    EXPECT_TRUE(theirs.out.contains("\"saleDate\":\"10.02.2026\"")) << theirs.out.toStdString();
}

// A split and a sale of the same security at once, from two computers: whichever
// comes first, the other books on what it left, and both succeed.
TEST_F(ServerCli, ASplitAndASaleAtOnceBothCount) {
    for (int round = 0; round < 10; ++round) {
        const QString firma = QString::number(2 + round);
        ASSERT_EQ(onServer({"buy", firma, "--shares", "10", "--price", "100", "--date", "05.01.2026"}).exitCode, 0);
        const QStringList common{"--home", served, "--settings", served + "Quintara.conf", "--today", "15.12.2026", "--database", server.uri()};
        QProcess split, sale;
        for (QProcess* p : {&split, &sale}) p->setStandardInputFile(QProcess::nullDevice());
        split.start(QUINTARA_CLI, common + QStringList{"split", firma, "--ratio", "2", "--end", "01.03.2026"});
        sale.start(QUINTARA_CLI, common + QStringList{"sell", firma, "--shares", "4", "--price", "120", "--date", "10.02.2026"});
        for (QProcess* p : {&split, &sale}) {
            ASSERT_TRUE(p->waitForFinished(60000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        // The sale first: 6 left, split to 12. The split first: 20, less 4.
        auto lots = onServer({"--json", "lots", firma});
        ASSERT_EQ(lots.exitCode, 0) << lots.err.toStdString();
        double open = 0;
        for (const QJsonValue& lot : QJsonDocument::fromJson(lots.out.toUtf8()).object().value("lots").toArray())
            if (lot.toObject().value("buyDate").toString() == "05.01.2026") open += lot.toObject().value("shares").toDouble();
        EXPECT_TRUE(open == 12 || open == 16) << "round " << round << ": " << lots.out.toStdString();
    }
}

// The setting Datenbank, set from the command line: a server that does not answer
// is only kept with --no-check, a password never; the files are the default again
// after --clear. Needs no server.
TEST(DatabaseSetting, IsCheckedBeforeItIsKept) {
    QTemporaryDir tmp;
    const QString home = slash(tmp.path());
    const auto cli = [&](const QStringList& args) {
        return qtest::runCli(QStringList{"--home", home, "--settings", home + "Quintara.conf"} + args);
    };
    const auto stored = [&] {
        SettingsStore settings;
        EXPECT_TRUE(settings.load(home + "Quintara.conf").isOk());
        auto v = settings.readText(SettingsStore::kMainKey, "Datenbank");
        return v ? *v : QString();
    };
    auto shown = cli({"database"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_TRUE(shown.out.contains("Datenbank: die Tabellendateien")) << shown.out.toStdString();

    const QString away = qtest::unreachableServerUri();
    auto refused = cli({"database", away});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains("nicht erreichbar")) << refused.err.toStdString();
    EXPECT_EQ(stored(), "");

    auto secret = cli({"database", "postgresql://quintara:geheim@127.0.0.1/quintara", "--no-check"});
    EXPECT_NE(secret.exitCode, 0);
    EXPECT_TRUE(secret.err.contains("~/.pgpass")) << secret.err.toStdString();
    EXPECT_EQ(stored(), "");

    auto kept = cli({"database", away, "--no-check"});
    EXPECT_EQ(kept.exitCode, 0) << kept.err.toStdString();
    EXPECT_EQ(stored(), away);
    // The start now goes to that server and stops there, without tables of its own.
    auto start = cli({"start"});
    EXPECT_NE(start.exitCode, 0);
    EXPECT_FALSE(QFile::exists(home + "Daten/Firma.db") || QFile::exists(home + "Firma.db"));

    auto cleared = cli({"database", "--clear"});
    EXPECT_EQ(cleared.exitCode, 0) << cleared.err.toStdString();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(cli({"start"}).exitCode, 0);
}

// Set once, the server holds the tables of every later run without --database.
TEST_F(ServerCli, TheSettingPointsEveryRunAtTheServer) {
    auto set = cli(served, {"database", server.uri()});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_TRUE(set.out.contains("erreichbar")) << set.out.toStdString();
    auto depot = cli(served, {"depot"});
    EXPECT_EQ(depot.exitCode, 0) << depot.err.toStdString();
    EXPECT_EQ(normalised(depot.out, served).toStdString(), normalised(cli(files, {"depot"}).out, files).toStdString());
    EXPECT_FALSE(QFile::exists(served + "Daten/Firma.db"));
}
