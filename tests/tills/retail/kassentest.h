#pragma once

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/schema.h"
#include "core/secrets.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "support/rulesdb.h"
#include "tills/fiscal/kassentse.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/rules/kasseneinstellungen.h"
#include "tills/rules/kassengeraete.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTest>
#include <memory>

// A fresh installation of the parameter's dialect (InitializeNewDatabase: firm 1 with the rates 19, 7, 10.7,
// 0 and the number series of today, 15.03.2024) beside the local scratch database of this workstation, the
// till's data module, all rights and a fixed clock. The till's section of the settings store and its secrets
// start empty.
class KassenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        uhr = std::make_unique<FixedClock>(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        lokal = std::make_unique<TTestDatabase>(TSqlDialect::SQLite);
        CreateLocalRulesTables(lokal->Db());
        SetLocalDb(lokal->Db());
        VergissEinstellungen();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (!tdb->Available())
            return;
        InitializeNewDatabase(Db());
        GrantAllRights();
        Session().CurrentWaehrungskuerzel = QStringLiteral("€");
        dm = std::make_unique<Tdm_barverkaeufe>();
    }
    void TearDown() override {
        delete kasse.data();
        dm.reset();
        RegisterKassenTse({});
        RegisterRksvKartenpruefung({});
        RegisterKassenGeraete({});
        VergissEinstellungen();
        QLocale::setDefault(QLocale::c());
        SetLocalDb(QSqlDatabase());
        lokal.reset();
        uhr.reset();
        RulesDbTest::TearDown();
    }

    static void VergissEinstellungen() {
        OpenProgramSettings()->remove(kKassenSektion);
        for (const TKassenEinstellung& e : KassenEinstellungsListe())
            if (e.Art == TEinstellungsArt::Geheim)
                DeleteSecret(e.Eigenschaft);
    }

    // A new till, shown: the settings store restores, then the start-up runs.
    Tfrm_barverkauf* Zeige() {
        kasse = new Tfrm_barverkauf();
        kasse->Druckerkatalog = TDruckerKatalog{[] { return QStringList(); }, [](const QString&) { return QStringList(); },
                                                [](const QString&) { return QStringList(); }};
        kasse->show();
        return kasse;
    }
    // Closes the till as the user does and frees it.
    void Schliesse() {
        kasse->close();
        delete kasse.data();
    }

    void Saetze(double a, double b, double c, double d, int firma = 1) {
        TQuery q(Db(), QStringLiteral("update MWST set MWST_A = :a, MWST_B = :b, MWST_C = :c, MWST_D = :d where Firma = :f"));
        q.Param(QStringLiteral("a"), a).Param(QStringLiteral("b"), b).Param(QStringLiteral("c"), c).Param(QStringLiteral("d"), d)
            .Param(QStringLiteral("f"), firma)
            .ExecSQL();
    }
    // A stored setting of the till, as a later opening finds it.
    static void Speichere(const QString& schluessel, const QVariant& wert) {
        auto s = OpenProgramSettings();
        s->setValue(kKassenSektion + QLatin1Char('/') + schluessel, wert);
        s->sync();
    }
    static QVariant Gespeichert(const QString& schluessel) {
        auto s = OpenProgramSettings();
        return s->value(kKassenSektion + QLatin1Char('/') + schluessel);
    }
    bool Protokolliert(const QString& text) {
        TQuery q(Db(), QStringLiteral("select count(*) as N from Protokoll where Aufzeichnung = :t"));
        q.Param(QStringLiteral("t"), text).Open();
        return q.AsInteger(QStringLiteral("N")) > 0;
    }
    bool ProtokolliertMit(const QString& anfang) {
        TQuery q(Db(), QStringLiteral("select Aufzeichnung from Protokoll"));
        for (q.Open(); !q.Eof(); q.Next())
            if (q.AsString(QStringLiteral("Aufzeichnung")).startsWith(anfang))
                return true;
        return false;
    }
    // A keyed line through the till's table, as the line entry posts it.
    void Zeile(const QString& artikel, double menge, double preis) {
        TDataSet* t = dm->tbl_barverkauferfassen;
        t->Append();
        t->SetValue(QStringLiteral("Artikel"), artikel);
        t->SetValue(QStringLiteral("ArtikelName"), artikel);
        t->SetValue(QStringLiteral("Menge"), menge);
        t->SetValue(QStringLiteral("Preis"), preis);
        t->SetValue(QStringLiteral("Gesamt"), menge * preis);
        t->Post();
    }
    void Artikel(const QString& nr, int mwst, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Artikel"), nr);
        extra.insert(QStringLiteral("Name_AR"), nr);
        extra.insert(QStringLiteral("MWST"), mwst);
        extra.insert(QStringLiteral("Artikelgruppe"), 1);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), extra);
    }
    int Lokal(const QString& tabelle) { return CountRows(lokal->Db(), tabelle); }

    std::unique_ptr<FixedClock> uhr;
    std::unique_ptr<TTestDatabase> lokal;
    std::unique_ptr<Tdm_barverkaeufe> dm;
    QPointer<Tfrm_barverkauf> kasse;
};
