#include "app/data_directory.h"
#include "base/formats.h"
#include "sample/sample_data.h"
#include "store/firma_hooks.h"
#include "ui/commands/backup_commands.h"
#include "ui/commands/data_directory_command.h"
#include "ui/commands/database_command.h"
#include "ui/commands/security_commands.h"
#include "ui/commands/unavailable.h"
#include "ui/commands/view_commands.h"
#include "ui/dialogs/data_directory_dialog.h"
#include "ui/dialogs/database_dialog.h"
#include "ui/dialogs/intraday_trend.h"
#include "ui/dialogs/sicherung_wahl.h"
#include "ui/dialogs/wertwahl_form.h"
#include "ui/main_menu.h"
#include "ui/main_window.h"
#include "ui/record_model.h"
#include "ui/securities_model.h"
#include "support/test_server.h"
#include "ui_test_support.h"
#include "exchange/paradox_writer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

using namespace q;
using namespace q::ui;

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_home.ok()); }

    std::unique_ptr<TAktienkurse> start(ScriptedInteraction& ui, const QStringList& switches = {}) {
        return uitest::startMainWindow(m_home, ui, switches);
    }
    void writeSettings(const QByteArray& text) const {
        QFile conf(m_home.settings());
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(text);
    }
    SettingsStore savedSettings() const {
        SettingsStore s;
        EXPECT_TRUE(s.load(m_home.settings()).isOk());
        return s;
    }
    static QString cell(QTableView* view, int row, int column) {
        return view->model()->index(row, column).data().toString();
    }

    uitest::SampleHome m_home;
};

const QString kMain = SettingsStore::kMainKey;

}  // namespace

TEST_F(MainWindow, ShowsThePricesOfTheChosenSecurityAndKeepsTheWindowValues) {
    ScriptedInteraction ui;
    auto w = start(ui);
    // The first start offers the sample update only with its program, missing here.
    EXPECT_TRUE(ui.questions.isEmpty()) << ui.questions.join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Quintara");
    ASSERT_EQ(w->securitiesModel()->rowCount(), 5);

    const int second = w->securitiesModel()->firmaAt(1);
    ASSERT_TRUE(w->selectFirma(second));
    EXPECT_EQ(w->currentFirma(), second);
    QTableView* prices = w->priceGrid();
    const int rows = prices->model()->rowCount();
    ASSERT_GT(rows, 200);
    EXPECT_EQ(prices->model()->headerData(0, Qt::Horizontal).toString(), "Datum");
    // Newest last: the sample's last business day.
    EXPECT_EQ(cell(prices, rows - 1, 0), "04.12.2026");
    EXPECT_LT(dayNumber(*parseDate(cell(prices, 0, 0))), dayNumber(QDate(2026, 12, 4)));
    EXPECT_GT(w->volumeGrid()->model()->rowCount(), 200);

    w->resize(900, 600);
    w->move(30, 40);
    w->splitter()->setSizes({150, 750});
    const int splitterLeft = w->splitter()->sizes()[0];
    // A width that fits the view comes back as it was.
    prices->setColumnWidth(0, 111);
    w->menu().action("Italian")->trigger();
    w->menu().view().direkthilfe()->setChecked(false);
    QCoreApplication::processEvents();
    uitest::screenshot(*w, "main_window");
    w->Ende1Click();
    EXPECT_FALSE(w->isVisible());

    SettingsStore s = savedSettings();
    EXPECT_EQ(*s.readInteger(kMain, "WindowWidth"), 900);
    EXPECT_EQ(*s.readInteger(kMain, "WindowHeight"), 600);
    EXPECT_EQ(*s.readInteger(kMain, "WindowLeft"), 30);
    EXPECT_EQ(*s.readInteger(kMain, "WindowTop"), 40);
    EXPECT_FALSE(*s.readBool(kMain, "Vollbild"));
    EXPECT_EQ(*s.readInteger(kMain, "Splitter2"), splitterLeft);
    EXPECT_EQ(*s.readInteger(kMain, "Grid1Width0"), 111);
    EXPECT_EQ(*s.readText(kMain, "Grid1Name1"), "Kurs");
    EXPECT_EQ(*s.readText(kMain, "Grid3Name1"), "Volumen");
    EXPECT_TRUE(s.exists(kMain, "Grid1FontName"));
    EXPECT_EQ(*s.readInteger(kMain, "Sprache"), 7);
    EXPECT_FALSE(*s.readBool(kMain, "Direkthilfe"));
    EXPECT_TRUE(*s.readBool(kMain, "AutoSpeichern"));

    ScriptedInteraction again;
    auto w2 = start(again);
    EXPECT_TRUE(again.questions.isEmpty());
    EXPECT_EQ(w2->size(), QSize(900, 600));
    EXPECT_EQ(w2->splitter()->sizes()[0], splitterLeft);
    EXPECT_EQ(w2->priceGrid()->columnWidth(0), 111);
    EXPECT_TRUE(w2->menu().action("Italian")->isChecked());
    EXPECT_FALSE(w2->menu().view().direkthilfe()->isChecked());
    w2->close();
}

TEST_F(MainWindow, FavouritesBoxFiltersByAktivAndTheSwitchTurnsItOff) {
    {
        ScriptedInteraction ui;
        auto w = start(ui);
        // One favourite, so the filter has something to leave out.
        Table* firma = *w->session().store.table("Firma.db");
        auto rows = firma->rows(Query{});
        for (const Record& r : *rows) {
            Record after = r;
            after.set("Aktiv", r.value("Firma").toInt() == w->securitiesModel()->firmaAt(0));
            ASSERT_TRUE(postSecurity(*firma, r, after).isOk());
        }
        w->reopenViews();
        auto* tabs = w->findChild<QTabBar*>("favouriteTabs");
        ASSERT_EQ(tabs->count(), 1);
        EXPECT_TRUE(tabs->isVisible());
        EXPECT_EQ(tabs->tabText(0), w->securitiesModel()->rows()[0].FirmenName);
        w->favouritesBox()->setChecked(true);
        EXPECT_EQ(w->securitiesModel()->rowCount(), 1);
        w->close();
    }
    ScriptedInteraction ui;
    EXPECT_EQ(start(ui)->securitiesModel()->rowCount(), 1);
    ScriptedInteraction ui2;
    auto all = start(ui2, {"/F"});
    EXPECT_FALSE(all->favouritesBox()->isChecked());
    EXPECT_EQ(all->securitiesModel()->rowCount(), 5);
}

TEST_F(MainWindow, UnbuiltCommandsAreThereButDisabled) {
    ScriptedInteraction ui;
    auto w = start(ui);
    for (const char* caption : {"&Meldungen ins Quintara einlesen", "Datenbank Überprüfung und &Bereinigung", "Update  &Fundamentaldaten"}) {
        QAction* a = w->menu().action(QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr) << caption;
        EXPECT_FALSE(a->isEnabled()) << caption;
        EXPECT_EQ(a->toolTip(), kNotAvailable);
    }
    for (const char* caption : {"akt. Datenbank &sichern", "Sicherung &wiederherstellen", "&automatische Sicherung",
                                "Daten-Verzeichnis", "Leiste &speichern", "Leiste &laden", "&Beenden", "Kurs&blatt drucken", "Kurs&diagramm drucken", "Brasilian",
                                "&VideoText einlesen", "&Tages-Script-Kursauswahl", "&TV-Sender ändern", "&Textdatei einlesen", "Depo&t auswählen", "&Limits",
                                "&Fehlende Kurswerte", "&Gruppen bearbeiten", "&Favorit", "alte Nachrichten &löschen"})
        EXPECT_TRUE(w->menu().action(QString::fromUtf8(caption))->isEnabled()) << caption;
    EXPECT_EQ(w->menu().view().languages().size(), 12);
}

TEST_F(MainWindow, SettingOfTheWrongTypeIsNotedInTheThirdPanel) {
    writeSettings("[SOFTWARE\\Morvane\\Quintara]\nSplitter2=\"breit\"\n");
    ScriptedInteraction ui;
    auto w = start(ui);
    EXPECT_TRUE(w->statusText(2).contains("Splitter2")) << w->statusText(2).toStdString();
    EXPECT_GE(w->splitter()->sizes()[0], 1);
}

TEST_F(MainWindow, ASettingsFileWithUnreadableLinesIsKeptAndSaidInTheThirdPanel) {
    writeSettings("[SOFTWARE\\Morvane\\Quintara\nSplitter2=120\nnur Unsinn\n");
    ScriptedInteraction ui;
    auto w = start(ui);
    EXPECT_TRUE(w->statusText(2).contains(m_home.settings() + ".defekt")) << w->statusText(2).toStdString();
    EXPECT_TRUE(QFile::exists(m_home.settings() + ".defekt"));
    // The header lost its "]", the value under it still counts.
    EXPECT_EQ(w->session().values.integer("Splitter2"), 120);
}

TEST_F(MainWindow, UnattendedExportWritesTheFileOfTheDateAndLeavesTheSettingsAlone) {
    const QString out = m_home.home() + "/OUT";
    ASSERT_TRUE(QDir().mkpath(out));
    {
        ScriptedInteraction ui;
        auto w = start(ui, {"/E", "01.12.2025", out});
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_TRUE(w->delayedStartTimer().isActive());
        EXPECT_EQ(w->session().exportDir, out + "/");
        w->runDelayedStart();
        EXPECT_FALSE(w->delayedStartTimer().isActive());
        EXPECT_EQ(w->exitStatus(), 0) << w->statusText(0).toStdString();
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(QFileInfo(out + "/01122025.txt").size() > 0);
    EXPECT_FALSE(savedSettings().exists(kMain, "WindowWidth"));
    // Below a regular file no directory can be made, not even by root.
    QFile plain(m_home.home() + "/datei");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ScriptedInteraction ui;
    auto w = start(ui, {"/E", "01.12.2025", m_home.home() + "/datei/OUT"});
    w->runDelayedStart();
    EXPECT_EQ(w->exitStatus(), 1);
    EXPECT_TRUE(w->statusText(0).contains(m_home.home() + "/datei/OUT")) << w->statusText(0).toStdString();
}

TEST_F(MainWindow, BackupAndRestorePutTheSecuritiesBack) {
    ScriptedInteraction ui;
    auto w = start(ui);
    ASSERT_TRUE(w->menu().backup().Sicherung1Click());
    EXPECT_TRUE(QFile::exists(m_home.data() + "Firma.db~"));
    EXPECT_TRUE(QFile::exists(m_home.data() + "Aktien.db~"));

    Table* firma = *w->session().store.table("Firma.db");
    Record extra = newSecurityRecord(*firma, "EUR");
    extra.set("FirmenName", "Nachzügler AG");
    ASSERT_TRUE(appendSecurity(*firma, extra).isOk());
    w->reopenViews();
    ASSERT_EQ(w->securitiesModel()->rowCount(), 6);
    // A second backup: the first stays as the older generation.
    ASSERT_TRUE(w->menu().backup().Sicherung1Click());

    ui.answers = {Answer::No};
    uitest::onNextModal([](QDialog& d) { d.accept(); });
    w->menu().backup().Sicherungwiederherstellen1Click();
    EXPECT_EQ(w->securitiesModel()->rowCount(), 6);

    ui.answers = {Answer::Yes};
    uitest::onNextModal([](QDialog& d) {
        auto& choice = static_cast<TSicherungWahl&>(d);
        ASSERT_EQ(choice.list()->topLevelItemCount(), 2);
        // Newest first, with each table's rows: six securities, then five.
        EXPECT_TRUE(choice.list()->topLevelItem(0)->text(2).startsWith("Firma.db 6, "));
        EXPECT_TRUE(choice.list()->topLevelItem(1)->text(2).startsWith("Firma.db 5, "));
        uitest::screenshot(d, "sicherung_wahl");
        choice.list()->setCurrentItem(choice.list()->topLevelItem(1));
        d.accept();
    });
    w->menu().backup().Sicherungwiederherstellen1Click();
    EXPECT_EQ(ui.questions.last(), "Soll die Datenbank von der Sicherheitkopie wiederhergestellt werden ?? ");
    EXPECT_EQ(w->securitiesModel()->rowCount(), 5);
    EXPECT_GT(w->priceGrid()->model()->rowCount(), 200);
    EXPECT_TRUE(w->statusText(0).startsWith("Wiederhergestellt: " + m_home.data() + "Aktien.db aus der Sicherung vom "))
        << w->statusText(0).toStdString();
}

TEST_F(MainWindow, DataDirectoryCommandMovesTheViewsAndCancelKeepsEverything) {
    QTemporaryDir other;
    sample::Plan plan;
    plan.securities = 3;
    plan.years = 1;
    NoProgress none;
    ASSERT_TRUE(sample::writeSampleData(other.path(), plan, none).isOk());

    ScriptedInteraction ui;
    auto w = start(ui);
    const QByteArray before = [&] {
        QFile f(m_home.settings());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    uitest::onNextModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Wählen Sie das Verzeichnis der Datenbank");
        uitest::screenshot(d, "data_directory_dialog");
        static_cast<DataDirectoryDialog&>(d).directoryBox()->setCurrentText(other.path());
        d.reject();
    });
    w->menu().dataDirectory().run();
    QFile f(m_home.settings());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(w->securitiesModel()->rowCount(), 5);

    uitest::onNextModal([&](QDialog& d) {
        static_cast<DataDirectoryDialog&>(d).directoryBox()->setCurrentText(other.path());
        d.accept();
    });
    w->menu().dataDirectory().run();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(w->securitiesModel()->rowCount(), 3);
    EXPECT_GT(w->priceGrid()->model()->rowCount(), 200);
    EXPECT_EQ(*savedSettings().readText(kMain, "Datenpath"), other.path() + "/");
}

TEST_F(MainWindow, ChoiceListPositionsOnlyWhenConfirmed) {
    ScriptedInteraction ui;
    auto w = start(ui);
    const int first = w->currentFirma();
    uitest::onNextModal([](QDialog& d) {
        static_cast<TWertWahlForm&>(d).setItemIndex(3);
        d.reject();
    });
    EXPECT_EQ(w->menu().securities().WertpapierAuswaehlen(), 0);
    EXPECT_EQ(w->currentFirma(), first);

    uitest::onNextModal([](QDialog& d) {
        auto& choice = static_cast<TWertWahlForm&>(d);
        EXPECT_EQ(choice.itemIndex(), 0);  // opens on the current security
        choice.setItemIndex(3);
        uitest::screenshot(d, "wertwahl_form");
        d.accept();
    });
    EXPECT_EQ(w->menu().securities().WertpapierAuswaehlen(), 1);
    EXPECT_EQ(w->currentFirma(), w->securitiesModel()->firmaAt(3));
}

TEST_F(MainWindow, IntradayTrendWindowExistsFromTheStartAndShowsOnStatistik) {
    ScriptedInteraction ui;
    auto w = start(ui);
    ASSERT_NE(w->intradayTrend(), nullptr);
    EXPECT_FALSE(w->intradayTrend()->isVisible());
    QPushButton* statistik = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "Statistik") statistik = b;
    ASSERT_NE(statistik, nullptr);
    statistik->click();
    EXPECT_TRUE(w->intradayTrend()->isVisible());
    EXPECT_FALSE(w->intradayTrend()->isModal());
    w->intradayTrend()->setCounters(3, 42, 1, QDateTime(QDate(2026, 12, 2), QTime(17, 35)));
    EXPECT_EQ(w->intradayTrend()->counterText(3), "02.12.2026 17:35");
    uitest::screenshot(*w->intradayTrend(), "intraday_trend");
}

TEST_F(MainWindow, DataOfTheWindowsVersionAreTakenOverFromTheChosenDirectory) {
    QTemporaryDir old;
    ASSERT_TRUE(pxtest::writeTable(old.filePath("Firma.DB"),
                                   {{"Firma", pxfLong, 4}, {"FirmenName", pxfAlpha, 30}, {"Aktiv", pxfLogical, 1}},
                                   {{4, QString::fromUtf8("Ölmühle Alt AG"), true}}, 1));
    ScriptedInteraction ui;
    auto w = start(ui);
    const int before = w->securitiesModel()->rowCount();
    QAction* take = w->menu().action(QString::fromUtf8("Daten der &Windows-Version übernehmen"));
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(take->isEnabled());

    // A cancelled choice does nothing.
    take->trigger();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(w->securitiesModel()->rowCount(), before);

    ui.inputs.push_back(old.path());
    take->trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith("Firma.DB -> Firma.db: 1 gelesen, 1 neu, 0 vorhanden, 0 ausgelassen"))
        << ui.messages.first().toStdString();
    EXPECT_EQ(w->securitiesModel()->rowCount(), before + 1);
    EXPECT_TRUE(w->statusText(0).startsWith(QString::fromUtf8("Daten der Windows-Version übernommen")));
    w->close();
}

TEST_F(MainWindow, NumberColumnsKeepEveryDigitAfterARestartWithStoredWidths) {
    ScriptedInteraction ui;
    auto w = start(ui);
    w->resize(1100, 720);
    ASSERT_TRUE(w->selectFirma(w->securitiesModel()->firmaAt(0)));
    // Widths from a wider screen, and a price column squeezed by hand.
    w->priceGrid()->setColumnWidth(0, 2000);
    w->priceGrid()->setColumnWidth(1, 12);
    w->volumeGrid()->setColumnWidth(1, 12);
    w->Ende1Click();

    ScriptedInteraction again;
    auto w2 = start(again);
    ASSERT_TRUE(w2->selectFirma(w2->securitiesModel()->firmaAt(0)));
    QCoreApplication::processEvents();
    for (QTableView* grid : {w2->priceGrid(), w2->volumeGrid()}) {
        const QFontMetrics metrics(grid->font());
        int widest = 0;
        for (int r = 0; r < grid->model()->rowCount(); ++r) widest = std::max(widest, metrics.horizontalAdvance(cell(grid, r, 1)));
        EXPECT_GT(grid->columnWidth(1), widest) << grid->objectName().toStdString();
        // Every column fits the view again.
        int total = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) total += grid->columnWidth(c);
        EXPECT_LE(total, grid->viewport()->width() + 1) << grid->objectName().toStdString();
        EXPECT_EQ(grid->textElideMode(), Qt::ElideLeft);
    }
    uitest::screenshot(*w2, "grids_after_restart");
    w2->close();
}

// "Datenbankserver …" keeps a connection only when it is sound: a password is
// refused, a server that does not answer only when the user insists; the check
// button says what it found.
TEST_F(MainWindow, DatabaseServerSettingIsCheckedBeforeItIsKept) {
    ScriptedInteraction ui;
    auto w = start(ui);
    ASSERT_TRUE(w->menu().action(QStringLiteral("Daten&bankserver …")));
    const auto enter = [&](const QString& uri, bool tryFirst) {
        uitest::onNextModal([&, uri, tryFirst](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Einstellung Datenbank");
            auto& dialog = static_cast<DatabaseDialog&>(d);
            dialog.uriEdit()->setText(uri);
            if (tryFirst) {
                dialog.check();
                EXPECT_TRUE(dialog.checkResult().contains("nicht erreichbar")) << dialog.checkResult().toStdString();
                uitest::screenshot(d, "database_dialog");
            }
            d.accept();
        });
        w->menu().database().run();
    };
    const auto stored = [&] {
        auto v = savedSettings().readText(kMain, "Datenbank");
        return v ? *v : QString();
    };

    const qsizetype told = ui.messages.size(), asked = ui.questions.size();
    enter("postgresql://quintara:geheim@127.0.0.1/quintara", false);
    ASSERT_EQ(ui.messages.size(), told + 1);
    EXPECT_TRUE(ui.messages.last().contains("~/.pgpass"));
    EXPECT_EQ(stored(), "");

    const QString away = qtest::unreachableServerUri();
    ui.answers = {Answer::No};
    enter(away, true);
    EXPECT_EQ(ui.questions.size(), asked + 1);
    EXPECT_EQ(stored(), "");

    ui.answers = {Answer::Yes};
    enter(away, false);
    EXPECT_EQ(stored(), away);
    EXPECT_TRUE(ui.messages.last().contains("nächsten Programmstart")) << ui.messages.last().toStdString();
}
