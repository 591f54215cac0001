// Tables copied to the PostgreSQL test cluster and back: every byte of the file's
// dump survives, the copy is one transaction on the server, and the server's fold
// orders names as the files' indexes do.
#include "store/depot_password.h"
#include "store/server_copy.h"
#include "store/server_schema.h"
#include "store/text_fold.h"
#include "store_fixture.h"
#include "support/test_server.h"

#include <QDir>
#include <algorithm>

using namespace q;

namespace {

// The dump of a table file with its INSERT lines sorted: equal dumps hold the same
// schema, rows and counter, whatever order rows of equal key came in.
QString sortedDump(const QString& path) {
    auto r = qtest::runSqlite3(path, ".dump");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = r.out.split('\n');
    std::sort(lines.begin(), lines.end());
    return lines.join('\n');
}

class ServerCopy : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        QTEST_NEEDS_SERVER(server);
        auto c = ServerConnection::open(server.uri());
        ASSERT_TRUE(c.isOk()) << c.status().message().toStdString();
        connection = std::move(*c);
        back = dir + "zurueck/";
        QDir().mkpath(back);
    }
    // Three securities (Öl und Gas, Straße AG, Zander AG, one with every field empty
    // it may leave empty), number 4 handed out and deleted.
    void writeSecurities() {
        ASSERT_TRUE(store->ensure("Firma.db").isOk());
        Table& firma = table("Firma.db");
        for (const char* name : {"Zander AG", "Öl und Gas", "Straße AG", "Weg damit"}) {
            Record r = firma.newRecord();
            r.set("FirmenName", QString::fromUtf8(name));
            r.set("Aktiv", true);
            if (QString::fromUtf8(name) != "Straße AG") {
                r.set("Kennung", "A0B1C2");
                r.set("Dividende", 1.25);
                r.set("Memo", "Zeile 1\nZeile 2\tmit Tab und \\N");
                r.set("Unteres_Limit", 0.1);
            }
            ASSERT_TRUE(firma.append(r).isOk());
        }
        auto last = firma.findKey({4});
        ASSERT_TRUE(last.isOk() && last->has_value());
        ASSERT_TRUE(firma.remove(**last).isOk());
        store->closeAll();
    }
    qtest::TestServerDatabase server;
    std::unique_ptr<ServerConnection> connection;
    QString back;
};

}  // namespace

TEST(ServerCopyText, EveryValueReadsBackAsWritten) {
    const QVariantList values{QVariant(), QString(""), QString("\\N"), QString("Tab\tZeile\nCR\r\\Ende"), 0.1, -1e300, 1.0 / 3,
                              qint64(-9007199254740993LL), true, QString::fromUtf8("Öl & Straße")};
    QByteArray line;
    for (const QVariant& v : values) {
        if (!line.isEmpty()) line += '\t';
        appendCopyValue(line, v);
    }
    const QList<QByteArray> fields = splitCopyLine(line);
    ASSERT_EQ(fields.size(), values.size());
    EXPECT_TRUE(fields[0].isNull());
    EXPECT_FALSE(fields[1].isNull());
    EXPECT_TRUE(fields[1].isEmpty());
    EXPECT_EQ(fields[2], "\\N");  // a text that looks like NULL stays text
    EXPECT_EQ(fields[3], "Tab\tZeile\nCR\r\\Ende");
    EXPECT_EQ(std::strtod(fields[4].constData(), nullptr), 0.1);
    EXPECT_EQ(std::strtod(fields[5].constData(), nullptr), -1e300);
    EXPECT_EQ(std::strtod(fields[6].constData(), nullptr), 1.0 / 3);
    EXPECT_EQ(fields[7], "-9007199254740993");
    EXPECT_EQ(fields[8], "1");
    EXPECT_EQ(QString::fromUtf8(fields[9]), QString::fromUtf8("Öl & Straße"));
}

TEST(ServerConnectionOpen, RefusesAPasswordAndNamesAServerThatIsNotThere) {
    auto withPassword = ServerConnection::open("postgresql://anna:geheim@127.0.0.1:5432/quintara");
    ASSERT_FALSE(withPassword.isOk());
    EXPECT_EQ(withPassword.status().category(), Category::Invalid);
    EXPECT_TRUE(withPassword.status().message().contains("~/.pgpass"));
    EXPECT_FALSE(withPassword.status().message().contains("geheim"));

    const QString uri = qtest::unreachableServerUri();
    auto gone = ServerConnection::open(uri);
    ASSERT_FALSE(gone.isOk());
    EXPECT_EQ(gone.status().category(), Category::Io);
    const QString port = uri.section(':', 2).section('/', 0, 0);
    EXPECT_TRUE(gone.status().message().startsWith("Datenbankserver 127.0.0.1:" + port + " nicht erreichbar")) << gone.status().message().toStdString();

    auto garbled = ServerConnection::open("postgresql://[kaputt");
    ASSERT_FALSE(garbled.isOk());
    EXPECT_EQ(garbled.status().category(), Category::Invalid);
}

TEST_F(ServerCopy, TheSecuritiesMasterComesBackByteForByte) {
    writeSecurities();
    auto to = copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, false);
    ASSERT_TRUE(to.isOk()) << to.status().message().toStdString();
    EXPECT_EQ(to->file, 3);
    EXPECT_EQ(to->server, 3);

    // The server keeps the counter: the next security gets number 5, not 4.
    auto next = connection->query("SELECT nextval(pg_get_serial_sequence('quintara.\"Firma\"', 'Firma'))");
    ASSERT_TRUE(next.isOk());
    EXPECT_EQ(next->integer(0, 0), 5);
    ASSERT_TRUE(connection->query("SELECT setval(pg_get_serial_sequence('quintara.\"Firma\"', 'Firma'), 4, true)").isOk());

    // Same secondary indexes under the same names.
    auto indexes = serverIndexNames(*connection, kServerSchema, "Firma");
    ASSERT_TRUE(indexes.isOk());
    QStringList expected;
    for (const Index& i : layoutForFile("Firma.db").indexes) expected << i.name;
    EXPECT_EQ(*indexes, expected);

    auto from = copyFileFromServer(*connection, kServerSchema, {"Firma"}, back + "Firma.db");
    ASSERT_TRUE(from.isOk()) << from.status().message().toStdString();
    ASSERT_EQ(from->size(), 1u);
    EXPECT_EQ((*from)[0].file, 3);
    EXPECT_EQ(sortedDump(back + "Firma.db"), sortedDump(dir + "Firma.db"));
}

TEST_F(ServerCopy, TheServersFoldIsTheFilesFold) {
    const QStringList names{"Äpfel", "ÖL UND GAS", "Straße", "Crème Brûlée", "Ñandú", "Zürich Øre", "plain ASCII 123"};
    for (const QString& n : names) {
        auto r = connection->query(QStringLiteral("SELECT %1").arg(serverFoldExpression("$1::text")), {n});
        ASSERT_TRUE(r.isOk()) << r.status().message().toStdString();
        EXPECT_EQ(r->text(0, 0), foldText(n)) << n.toStdString();
    }
    // Byte order of the folded texts, as compareNoCase.
    auto order = connection->query(QStringLiteral("SELECT n FROM unnest($1::text[]) n ORDER BY %1").arg(serverFoldExpression("n")),
                                   {QStringLiteral("{\"Zander\",\"öl\",\"Oel\",\"apfel\",\"Äpfel\"}")});
    ASSERT_TRUE(order.isOk()) << order.status().message().toStdString();
    ASSERT_EQ(order->rows(), 5);
    for (int i = 1; i < order->rows(); ++i) EXPECT_LE(compareNoCase(order->text(i - 1, 0), order->text(i, 0)), 0) << i;
}

TEST_F(ServerCopy, AnExistingTableIsReplacedOnlyWhenAskedAndAFailedCopyChangesNothing) {
    writeSecurities();
    ASSERT_TRUE(copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, false).isOk());
    auto again = copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, false);
    ASSERT_FALSE(again.isOk());
    EXPECT_EQ(again.status().category(), Category::Invalid);
    EXPECT_TRUE(again.status().message().contains("\"quintara\".\"Firma\"")) << again.status().message().toStdString();

    // A file whose group number is text: the server refuses the row, and the table
    // there keeps its three rows (the drop of the old one rolled back too).
    ASSERT_TRUE(sqlScript(dir + "Firma.db", "INSERT INTO Firma (FirmenName, Aktiv, Gruppe) VALUES ('Neu', 1, 'x')"));
    auto broken = copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, true);
    ASSERT_FALSE(broken.isOk());
    EXPECT_TRUE(broken.status().message().contains("Datenbankserver")) << broken.status().message().toStdString();
    auto rows = serverRowCount(*connection, kServerSchema, "Firma");
    ASSERT_TRUE(rows.isOk());
    EXPECT_EQ(*rows, 3);

    ASSERT_TRUE(sqlScript(dir + "Firma.db", "UPDATE Firma SET Gruppe = 7 WHERE FirmenName = 'Neu'"));
    auto replaced = copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, true);
    ASSERT_TRUE(replaced.isOk()) << replaced.status().message().toStdString();
    EXPECT_EQ(replaced->server, 4);
}

TEST_F(ServerCopy, ADepotTableTravelsWithItsPasswordAndPricesKeepTheirOrder) {
    createAll();
    store->closeAll();
    const StoredPassword pw{QByteArray("salz\x01\x02", 6), QByteArray(32, '\x7f'), 120000};
    ASSERT_TRUE(writeStoredPassword(dir + "Transaktionen.db", pw).isOk());
    ASSERT_TRUE(sqlScript(dir + "Transaktionen.db",
                          "INSERT INTO Transaktionen (Firma, Datum, Anteile, Ankauf) VALUES (2, 46000, 10, 12.5), (1, 46001, 5, 7.25), (2, 46000, 10, 12.5)"));
    fillPrices(3000, 1000);
    const QString schema = depotSchemaName(dir + "Mein Depot/");
    EXPECT_EQ(schema, "depot_mein_depot");
    const auto depotTables = fileTables(dir + "Transaktionen.db");
    ASSERT_TRUE(depotTables.isOk());
    for (const QString& t : *depotTables)
        ASSERT_TRUE(copyTableToServer(dir + "Transaktionen.db", t, *connection, schema, false).isOk()) << t.toStdString();
    ASSERT_TRUE(copyTableToServer(dir + "Aktien.db", "Aktien", *connection, kServerSchema, false).isOk());

    auto depot = copyFileFromServer(*connection, schema, {"Transaktionen", kPasswordTable}, back + "Transaktionen.db");
    ASSERT_TRUE(depot.isOk()) << depot.status().message().toStdString();
    EXPECT_EQ(sortedDump(back + "Transaktionen.db"), sortedDump(dir + "Transaktionen.db"));
    auto read = readStoredPassword(back + "Transaktionen.db");
    ASSERT_TRUE(read.isOk() && read->has_value());
    EXPECT_EQ((*read)->hash, pw.hash);

    // Over an existing file (a program may hold it open): its content is replaced.
    ASSERT_TRUE(sqlScript(back + "Aktien.db", "CREATE TABLE Aktien (x); INSERT INTO Aktien VALUES (1)"));
    auto prices = copyFileFromServer(*connection, kServerSchema, {"Aktien"}, back + "Aktien.db");
    ASSERT_TRUE(prices.isOk()) << prices.status().message().toStdString();
    EXPECT_EQ((*prices)[0].file, 3000);
    EXPECT_EQ(qtest::runSqlite3(back + "Aktien.db", ".dump").out, qtest::runSqlite3(dir + "Aktien.db", ".dump").out);
}

TEST_F(ServerCopy, TheServersCheckFindsAMissingIndexAndPassesAGoodTable) {
    writeSecurities();
    ASSERT_TRUE(copyTableToServer(dir + "Firma.db", "Firma", *connection, kServerSchema, false).isOk());
    const Layout layout = layoutForFile("Firma.db");
    ASSERT_TRUE(connection->exec("CREATE EXTENSION amcheck").isOk());
    auto amcheck = serverHasAmcheck(*connection);
    ASSERT_TRUE(amcheck.isOk() && *amcheck);
    EXPECT_TRUE(checkServerTable(*connection, kServerSchema, layout, true).isOk());

    ASSERT_TRUE(connection->exec("DROP INDEX quintara.\"Firma_IZDF\"").isOk());
    const Status missing = checkServerTable(*connection, kServerSchema, layout, true);
    EXPECT_EQ(missing.category(), Category::Corrupt);
    EXPECT_TRUE(missing.message().contains("fehlt der Index IZDF der Tabelle \"quintara\".\"Firma\"")) << missing.message().toStdString();
}
