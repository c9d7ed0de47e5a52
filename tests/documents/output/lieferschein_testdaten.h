#pragma once

#include "core/paths.h"
#include "core/report/report_files.h"
#include "core/settingsstore.h"
#include "documents/rules/belegtexte.h"
#include "documents/output/dm_lieferscheine.h"
#include "support/rulesdb.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMultiMap>
#include <QSettings>
#include <optional>

// A main database with one firm, two countries, a VAT row, four customers and three articles, the shipped
// delivery-note, order and offer templates in the program folder and German number formats.
//
//   customers  10 Huber GmbH (Austria, charged VAT), 0 one-time, 20 Berner AG (Switzerland, five-cent
//              rounding on every amount), 30 Export Ltd (not charged VAT)
//   articles   A1 Schraube M8 (class A, English "Screw M8"), A2 Mutter M8 (class B), A3 Dichtring (class C, "Stk")
//   VAT        from 2020: A 20 %, B 10 %, C 13 %, D 0 %
class LieferscheinDbTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        OpenProgramSettings()->remove(kBelegEditorSektion);
        Session().CurrentWaehrungskuerzel = QStringLiteral("EUR");
        QDir().mkpath(ProgramPath(QStringLiteral("Reports")));
        for (const char* vorlage : {"Lieferschein.rtm", "Auftrag.rtm", "Angebot.rtm"})
            QFile::copy(QStringLiteral(RV_SOURCE_DIR "/Reports/") + QLatin1String(vorlage),
                        ReportTemplatePath(QLatin1String(vorlage)));
        if (!tdb->Available())
            return;
        InsertRow(Db(), QStringLiteral("Firmenstamm"),
                  {{"Firma", 1}, {"Name_FI", "Velmar KG"}, {"Strasse_FI", "Ringstraße 1"}, {"PLZ_FI", "8010"},
                   {"Ort_FI", "Graz"}, {"Anschrift_FI", "Velmar KG, Ringstraße 1, 8010 Graz"},
                   {"Fusstext1", "Bank Steiermark"}, {"Fusstext2", "UID ATU12345678"}, {"Fusstext1_e", "Bank account Styria"}});
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", 1}, {"Name_LA", "Österreich"}, {"Waehrung", "EUR"}, {"Umrechnung", 1.0}, {"RappenRundung", 0}});
        InsertRow(Db(), QStringLiteral("Laender"),
                  {{"Land", 2}, {"Name_LA", "Schweiz"}, {"Waehrung", "CHF"}, {"Umrechnung", 1.0}, {"RappenRundung", 2}});
        Mwst(1, QDate(2020, 1, 1), 20, 10, 13, 0);
        Kunde(10, "Huber GmbH", 1, 1, {{"Strasse_Hnr", "Hauptstraße 5"}, {"PLZ", "1010"}, {"Ort", "Wien"}});
        Kunde(0, "Einmalkunden Erfassung", 1, 1);
        Kunde(20, "Berner AG", 2, 1, {{"PLZ", "3000"}, {"Ort", "Bern"}});
        Kunde(30, "Export Ltd", 1, 0);
        Artikel("A1", "Schraube M8", 1, {{"Name_AR_e", "Screw M8"}, {"Beschreibung_AR_e", "zinc plated"}});
        Artikel("A2", "Mutter M8", 2);
        Artikel("A3", "Dichtring", 3, {{"Einheit", "Stk"}});
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }

    void Mwst(int firma, const QDate& ab, double a, double b, double c, double d) {
        InsertRow(Db(), QStringLiteral("MWST"),
                  {{"Firma", firma}, {"GueltigAb", QDateTime(ab, QTime(0, 0))}, {"MWST_A", a}, {"MWST_B", b}, {"MWST_C", c}, {"MWST_D", d}});
    }
    void Kunde(int nr, const char* name, int land, int mwst, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Firma"), 1);
        extra.insert(QStringLiteral("Kunde"), nr);
        extra.insert(QStringLiteral("Name_KU"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("Land"), land);
        extra.insert(QStringLiteral("MWST"), mwst);
        InsertRow(Db(), QStringLiteral("Kundenstamm"), extra);
    }
    void Artikel(const char* nr, const char* name, int klasse, QVariantMap extra = {}) {
        extra.insert(QStringLiteral("Artikel"), QString::fromUtf8(nr));
        extra.insert(QStringLiteral("Name_AR"), QString::fromUtf8(name));
        extra.insert(QStringLiteral("MWST"), klasse);
        InsertRow(Db(), QStringLiteral("Artikelstamm"), extra);
    }

    // One stored position of delivery note `nummer` (period 20240101, firm 1, delivered 05.03.2024).
    void Position(int nummer, int pos, const char* artikel, double menge, double preis, QVariantMap extra = {},
                  const QString& tabelle = QStringLiteral("Artikelpositionen")) {
        static int id = 0;
        QVariantMap row{{"ID_Artikelpositionen", ++id + nummer * 1000},
                        {"Firma", 1},
                        {"Periode_ls", 20240101},
                        {"Lieferschein_nr", nummer},
                        {"Position_X", pos},
                        {"Kunde", 10},
                        {"Status", 40},
                        {"Artikel", QString::fromUtf8(artikel)},
                        {"Menge", menge},
                        {"Preis", preis},
                        {"Rabatt", 0.0},
                        {"Lieferdatum", QDateTime(QDate(2024, 3, 5), QTime(0, 0))}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(Db(), tabelle, row);
    }

    // The three-position note 15: 3 x A1 at 10,00; 2 x A2 at 25,00; 1 x A3 at 20,00 less 10 %.
    void DreiPositionen(int nummer = 15, QVariantMap extra = {}) {
        Position(nummer, 1, "A1", 3, 10, extra);
        Position(nummer, 2, "A2", 2, 25, extra);
        QVariantMap dritte = extra;
        dritte.insert(QStringLiteral("Rabatt"), 10.0);
        Position(nummer, 3, "A3", 1, 20, dritte);
    }

    // Lays the stored note out as the print would, without output.
    std::optional<TReportDocument> Vorbereiten(Tdm_lieferscheine& dm, int nummer, int periode = 20240101) {
        dm.qry_lieferschein->Param(QStringLiteral("pfirma"), 1)
            .Param(QStringLiteral("pPeriode"), periode)
            .Param(QStringLiteral("pnummer"), nummer);
        dm.qry_lieferschein->Oeffnen();
        BelegReportLaden(dm.report, *dm.qry_lieferschein, Trp_lieferschein::kPipeline, Trp_lieferschein::kTemplateFile);
        auto doc = dm.rp_lieferschein.Prepare();
        dm.qry_lieferschein->Close();
        return doc;
    }

    // The texts of the first page by the element that drew them.
    static QMultiMap<QString, QString> Texte(const TReportDocument& doc, int page = 0) {
        QMultiMap<QString, QString> m;
        const QStringList texts = doc.Texts(page);
        int i = 0;
        for (const TDrawItem& it : doc.pages[page].items)
            if (it.kind == TDrawItem::Text || it.kind == TDrawItem::RichText)
                m.insert(it.element, texts.value(i++));
        return m;
    }
    // The first draw item of an element on the first page, if it was drawn.
    static const TDrawItem* Item(const TReportDocument& doc, const QString& element, int page = 0) {
        for (const TDrawItem& it : doc.pages[page].items)
            if (it.element == element)
                return &it;
        return nullptr;
    }
};
