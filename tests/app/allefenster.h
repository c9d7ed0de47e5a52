/*
 * Opens the program's forms one after another over a small seeded database and hands each to a
 * check given by the caller. The fixture fills the tables, sets rights and locale and silences
 * prompts; AlleFenster() supplies a factory for each form, and FuerJedesFenster() builds, shows,
 * checks and deletes them one at a time. The fixture's set-up has to run before the walk, because
 * forms and search lists read the database as they open. The prompt service and the default locale
 * are global, so the fixture sets both back afterwards.
 */
#pragma once

// Every form of the program outside the document editor and the tills, by area, opened as the program opens
// it over a small database: the size and the geometry tests of the forms walk this list.

#include "app/frm_intro.h"
#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/report/frm_reportdesigner.h"
#include "core/report/frm_vorschau.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/frm_artikelmatchcodeliste.h"
#include "core/ui/frm_auswahlfenster.h"
#include "core/ui/frm_datenfilter.h"
#include "core/ui/frm_datumsuebergabe.h"
#include "core/ui/frm_eansuchen.h"
#include "core/ui/frm_kundematchcodeliste.h"
#include "core/ui/frm_lieferantmatchcodeliste.h"
#include "core/ui/frm_wartefenster.h"
#include "documents/entry/frm_artikelliste.h"
#include "documents/entry/frm_artikelpositionen_details.h"
#include "documents/entry/frm_formel.h"
#include "documents/entry/frm_groessenauswahl.h"
#include "documents/entry/frm_kopftext.h"
#include "documents/entry/frm_leistungszeitraum.h"
#include "documents/entry/frm_ls_erstellen.h"
#include "documents/entry/frm_rechnungerstellen.h"
#include "documents/entry/frm_schlussrechnung.h"
#include "documents/entry/frm_textbaustein.h"
#include "documents/entry/frm_texteerfassen.h"
#include "documents/entry/frm_vorlagenauswahl.h"
#include "documents/output/frm_ls_re_zu_auftrag.h"
#include "documents/output/frm_mahnung.h"
#include "masterdata/frm_artikeletiketten.h"
#include "masterdata/frm_artikelstammdaten.h"
#include "masterdata/frm_artikelzulieferant.h"
#include "masterdata/frm_kundenliste.h"
#include "masterdata/frm_kundenstammdaten.h"
#include "masterdata/frm_lieferanten.h"
#include "masterdata/frm_seriennummern.h"
#include "reports/frm_emailversenden.h"
#include "shell/frm_angestellte.h"
#include "shell/frm_anmeldung.h"
#include "shell/frm_benutzerrechte.h"
#include "shell/frm_datenbankinitialisieren.h"
#include "shell/frm_datenbankupgrade.h"
#include "shell/frm_einstellungen.h"
#include "shell/frm_ersteeinstellungen.h"
#include "shell/frm_firmendaten.h"
#include "shell/frm_firmenwahl.h"
#include "shell/frm_hauptfenster.h"
#include "shell/frm_perioden.h"
#include "shell/frm_wartungen.h"
#include "exchange/frm_artikelverteilung.h"
#include "exchange/frm_exportweinbau.h"
#include "exchange/frm_importassistent.h"
#include "exchange/frm_importeinfach.h"
#include "purchasing/frm_barcodezuweisen.h"
#include "purchasing/frm_bestellvorschlaege.h"
#include "purchasing/frm_lagerbestanderfassung.h"
#include "purchasing/frm_lagerorte.h"
#include "purchasing/frm_lagerzugang.h"
#include "reports/frm_artikel_report.h"
#include "reports/frm_artikel_report_lager.h"
#include "reports/frm_auswertungen.h"
#include "reports/frm_briefvorlagenauswahl.h"
#include "reports/frm_finanzuebersicht.h"
#include "reports/frm_kundenbriefe.h"
#include "reports/frm_statistiken.h"
#include "core/ui/frm_exportassistent.h"
#include "support/rulesdb.h"


#include <QApplication>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace allefenster {

// Every question of a form's showing gets "no", every message is taken: the sizes are what counts here.
class TAllesNein final : public PromptService {
public:
    // The & binds tighter than the ?:, so a request offering a No button yields mrNo and one
    // without it, such as a plain message, yields mrCancel. The text part of the answer is always
    // empty. No dialog is opened, so the walk cannot stop to wait for a user.
    PromptAnswer Ask(const PromptRequest& r) override { return {r.buttons & mbNo ? mrNo : mrCancel, QString()}; }
};

// Where a form belongs: the walk of each area is its own test.
enum class TBereich { Rahmen, Stammdaten, Einkauf, Austausch, Auswertungen, Belegerfassung };

// One entry of the walk. `erzeuge` builds a new form when called, not when the list is made, and
// the walk deletes what it returns. The defaults let an entry of only a name and a factory stand
// for a form of normal size in the area Rahmen.
struct TFenster {
    // Printed when the factory yields no form, so that the failing entry can be found in the list.
    const char* name;
    std::function<QWidget*()> erzeuge;
    bool maximiert = false;  // the program shows it maximized: only its smallest size counts
    TBereich bereich = TBereich::Rahmen;
};

// Every form outside the document editor, opened as the program opens it over a small database.
class TFensterDatenTest : public RulesDbTest {
protected:
    // Seeds one company with three articles, customers and suppliers, plus a document history for
    // customer 1. The base class comes first, as it provides the `tdb` tested next and the
    // database the rows go into.
    void SetUp() override {
        RulesDbTest::SetUp();
        // Without a database there is nothing to seed, and set-up ends before rights, locale and
        // prompts are changed.
        if (!tdb->Available())
            return;
        GrantAllRights();
        // setDefault() reaches only QLocale objects created later, so it has to come before any
        // form is built. With Austrian German, 12.5 is shown as 12,5.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        // The rows below that carry a `Firma` all use this number 1; another value would cut them
        // off from the company.
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Musterfirma"}, {"Waehrungskuerzel", "EUR"}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ArtikelPreisart", 0}, {"Lagerchronologie", 1}});
        // Valid from 1 January 2024, ahead of the documents dated 5 March 2024, so these rates
        // cover them.
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0},
                                                 {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        // Names article A1, which is inserted only by the loop at the end of the set-up.
        InsertRow(Db(), QStringLiteral("Seriennummern"),
                  {{"Artikel", "A1"}, {"Seriennummer", "SN-1"}, {"Datum", QDateTime(QDate(2024, 3, 5), QTime(9, 30))}});
        InsertRow(Db(), QStringLiteral("Protokoll"), {{"DatumZeit", QDateTime(QDate(2024, 3, 5), QTime(9, 30))},
                                                      {"Aufzeichnung", "Kasse wurde beschleunigt."}, {"Benutzer", "Anna"}});
        // The figures agree with the article's stock: the old 10.0 plus the 2.5 received gives
        // 12.5, the `Lagerbestand` the loop gives A1. Change them together.
        InsertRow(Db(), QStringLiteral("LagerChronologie"),
                  {{"ID", 1}, {"Artikel", "A1"}, {"ZeitStempel", QDateTime(QDate(2024, 3, 5), QTime(9, 30))}, {"Menge", 2.5},
                   {"AlterBestand", 10.0}, {"Anmerkung", "Lagerzugang Artikelstamm"}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"Umrechnung", 1.0}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Werkzeug"}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{"Kundengruppe", 1}, {"Name_KG", "Stammkunden"}});
        // Nothing seeded belongs to group 2 of either kind, as the loop puts all articles and
        // customers into group 1. The second groups serve the lists and the special prices below.
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 2}, {"Name_AG", "Befestigungstechnik und Dübel"}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{"Kundengruppe", 2}, {"Name_KG", "Wiederverkäufer"}});
        // the first customer's history: an invoice partly paid over a delivery note, an order and an offer, with
        // amounts of five digits, and a special price of each level
        const QDateTime maerz(QDate(2024, 3, 5), QTime(0, 0));
        // One row is both delivery note 27 and invoice 1234. Its amounts fit together: 2000.00
        // paid of 12345.67 leaves 10345.67 open, and the tax contained at 20 % is 12345.67 * 20 /
        // 120 = 2057.61. Payment is due 30 days after 5 March, on 4 April 2024. The paid amount
        // also stands as text in `ZahlungsStatus`, so a change has to be made in both places.
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"Firma", 1}, {"Kunde", 1}, {"Rechnungsempfaenger", 1}, {"Artikel", "A1"}, {"Menge", 1.0}, {"Lieferschein_nr", 27},
                   {"Periode_ls", 20240101}, {"Lieferdatum", maerz}, {"Rechnung_nr", 1234}, {"Periode_re", 20240101},
                   {"Rechnungsdatum", maerz}, {"Status", 50}, {"ZahlungsStatus", "Teil bezahlt 2.000,00"}, {"Rechnungsbetrag", 12345.67},
                   {"Rechnungsbetrag_Bezahlt", 2000.0}, {"ZahlungBis", maerz.addDays(30)}, {"Hinweis", "Rest nach Abnahme der Anlage"},
                   {"MWSTABetrag_O", 2057.61}});
        // Has an order number but neither delivery note nor invoice number, so it stands for an
        // order that has gone no further.
        InsertRow(Db(), QStringLiteral("Artikelpositionen"),
                  {{"Firma", 1}, {"Kunde", 1}, {"Rechnungsempfaenger", 1}, {"Artikel", "A2"}, {"Menge", 3.0}, {"Auftrag_nr", 315},
                   {"Periode_au", 20240101}, {"Auftragsdatum", maerz}, {"Status", 10}});
        // Offers have a table of their own. With this row each of the three articles appears in
        // one document: A1 in the invoice, A2 in the order, A3 in the offer.
        InsertRow(Db(), QStringLiteral("Angebotspositionen"),
                  {{"Firma", 1}, {"Kunde", 1}, {"Artikel", "A3"}, {"Angebot_nr", 88}, {"Periode_an", 20240101}, {"Angebotsdatum", maerz},
                   {"Angebotstitel", "Sanierung Heizung Erdgeschoss"}});
        // The three rows differ in what they are keyed by: `Prioritaet` 1 names a customer and an
        // article, 2 a customer and an article group, 3 a customer group and an article group. The
        // columns a level does not use are left out of its row.
        InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
                  {{"Firma", 1}, {"Prioritaet", 1}, {"Kunde", 1}, {"Artikel", "A1"}, {"Rabatt", 12.5}, {"Bezeichnung", "SK1"}});
        InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
                  {{"Firma", 1}, {"Prioritaet", 2}, {"Kunde", 1}, {"Artikelgruppe", 2}, {"Rabatt", 7.5}, {"Bezeichnung", "SK2"}});
        InsertRow(Db(), QStringLiteral("Sonderkonditionen"),
                  {{"Firma", 1}, {"Prioritaet", 3}, {"Kundengruppe", 2}, {"Artikelgruppe", 1}, {"Rabatt", 5.0}, {"Bezeichnung", "SK3"}});
        // The counter serves as key in all three tables. For i = 2 this makes article A2, named
        // "... M5 x 40" (2 + 3), with price 2.50 and stock 25, as well as customer 2 and supplier
        // 2. The rows above rely on A1 to A3 and on customer 1, so the loop must not run shorter.
        for (int i = 1; i <= 3; ++i) {
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("A%1").arg(i)}, {"Name_AR", QStringLiteral("Sechskantschraube verzinkt M%1 x 40").arg(i + 3)},
                       {"Artikelgruppe", 1}, {"Preis1", 1.25 * i}, {"Lagerbestand", 12.5 * i}, {"Lagerfuehrung", 1}});
            // The name contains an ampersand, which Qt reads as a shortcut mark in the text of
            // labels and buttons; a form showing the name there has to escape it.
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{"Firma", 1}, {"Kunde", i}, {"Name_KU", QStringLiteral("Installationen Huber & Söhne %1 GmbH").arg(i)}, {"Strasse_Hnr", "Mariahilfer Straße 12"}, {"Land", 1},
                       {"Kundengruppe", 1}, {"Ort", "Wien"}});
            InsertRow(Db(), QStringLiteral("Lieferanten"),
                      {{"Lieferant", i}, {"Name_LF", QStringLiteral("Eisenwaren-Großhandel Steiner %1 KG").arg(i)}, {"Ort", "Linz"}, {"Land", 1}});
        }
        // Installed last, once all rows are in. The call hands back the service used until now,
        // which is kept for TearDown().
        m_vorher = SetPromptService(&m_nein);
    }
    // Undoes the set-up in reverse, with the database last. The prompt service has to be put back
    // here because the global one points to a member that dies with the fixture. The locale goes
    // to C, not to a remembered value.
    void TearDown() override {
        SetPromptService(m_vorher);
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    // A member and not a local of SetUp(), because it has to live for as long as it is the
    // registered service.
    TAllesNein m_nein;
    PromptService* m_vorher = nullptr;
};

// A search list as the program shows it: loaded with its statement, in the order given.
template <class TListe>
std::function<QWidget*()> Suchliste(const char* sql, const char* reihenfolge) {
    // Copies just the two pointers, so the texts have to outlive the returned function; string
    // literals do. The statement runs when the function is called, which means the database needs
    // to be ready by then and not when the list is built.
    return [sql, reihenfolge] {
        auto* l = new TListe();
        // Loaded before the list is returned, so the walk shows it with its rows already in place.
        l->Load(QString::fromUtf8(sql), {}, QString::fromUtf8(reihenfolge));
        return l;
    };
}

// Every form outside the document editor, as the program creates it; `leer` serves the forms that edit a
// table they are given. The document editor's own dialogs (documents/entry) are walked by the editor's tests.
inline std::vector<TFenster> AlleFenster(TDataSet* leer) {
    using B = TBereich;
    // Building this list opens no form. The walk follows the order given here. The members are
    // filled by position, so an entry that names its area has to state `maximiert` as well, which
    // explains the many `false`. A new form needs its area, or it falls to Rahmen and is walked
    // with the main window.
    return {
        // the main window, its settings and the dialogs every area shares
        {"Tfrm_hauptfenster", [] { return new Tfrm_hauptfenster(); }},
        {"Tfrm_intro", [] { return new Tfrm_intro(); }},
        {"Tfrm_reportdesigner", [] { return new Tfrm_reportdesigner(); }},
        {"Tfrm_vorschau", [] { return new Tfrm_vorschau(); }},
        {"Tfrm_auswahlfenster", [] { return new Tfrm_auswahlfenster(); }},
        {"Tfrm_datenfilter", [] { return new Tfrm_datenfilter({QStringLiteral("Artikel"), QStringLiteral("Name_AR")}); }},
        {"Tfrm_datumsuebergabe", [] { return new Tfrm_datumsuebergabe(); }},
        {"Tfrm_eansuchen", [] { return new Tfrm_eansuchen(); }},
        {"Tfrm_wartefenster", [] { return new Tfrm_wartefenster(); }},
        {"Tfrm_exportassistent",
         [] {
             // Two columns to choose from, but a source whose callbacks return 0 and an empty
             // QVariant, so the form opens without any data behind it.
             return new Tfrm_exportassistent({{QStringLiteral("Artikel"), QStringLiteral("Artikelnummer")},
                                              {QStringLiteral("Name_AR"), QStringLiteral("Bezeichnung")}},
                                             TExportQuelle{[] { return 0; }, [](int, const QString&) { return QVariant(); }},
                                             TExportOptionen{});
         }},
        {"Tfrm_angestellte", [] { return new Tfrm_angestellte(); }},
        {"Tfrm_anmeldung", [] { return new Tfrm_anmeldung(true); }},
        {"Tfrm_benutzerrechte", [] { return new Tfrm_benutzerrechte(); }},
        {"Tfrm_datenbankinitialisieren", [] { return new Tfrm_datenbankinitialisieren(); }},
        {"Tfrm_datenbankupgrade", [] { return new Tfrm_datenbankupgrade(); }},
        {"Tfrm_einstellungen", [] { return new Tfrm_einstellungen(); }},
        {"Tfrm_ersteeinstellungen", [] { return new Tfrm_ersteeinstellungen(); }},
        {"Tfrm_firmendaten", [] { return new Tfrm_firmendaten(); }},
        {"Tfrm_firmenwahl", [] { return new Tfrm_firmenwahl(); }},
        {"Tfrm_perioden", [] { return new Tfrm_perioden(); }},
        {"Tfrm_wartungen", [] { return new Tfrm_wartungen(); }, true},
        // masters and their search lists
        {"Tfrm_kundematchcodeliste",
         Suchliste<Tfrm_kundematchcodeliste>(
             "select Kunde, Name_KU, Ort, Strasse_Hnr, Land, Suchbegriff, Kundengruppe from Kundenstamm", "Kunde"),
         false, B::Stammdaten},
        {"Tfrm_artikelmatchcodeliste",
         Suchliste<Tfrm_artikelmatchcodeliste>(
             "select Artikel, Name_AR, Suchbegriff, Artikelgruppe from Artikelstamm", "Artikel"),
         false, B::Stammdaten},
        {"Tfrm_lieferantmatchcodeliste",
         Suchliste<Tfrm_lieferantmatchcodeliste>(
             "select Lieferant, Name_LF, Ort, Strasse_Hnr, Land, Suchbegriff from Lieferanten", "Lieferant"),
         false, B::Stammdaten},
        {"Tfrm_ArtikelEtiketten", [] { return new Tfrm_ArtikelEtiketten(); }, false, B::Stammdaten},
        {"Tfrm_artikelstammdaten", [] { return OeffneArtikelstamm(akKeiner); }, false, B::Stammdaten},
        {"Tfrm_artikelzulieferant", [] { return new Tfrm_artikelzulieferant(); }, false, B::Stammdaten},
        {"Tfrm_kundenliste", [] { return OeffneKundenliste(); }, false, B::Stammdaten},
        {"Tfrm_kundenstammdaten", [] { return OeffneKundenstamm(akKeiner); }, false, B::Stammdaten},
        {"Tfrm_lieferanten", [] { return OeffneLieferanten(akKeiner); }, false, B::Stammdaten},
        {"Tfrm_seriennummern", [] { return OeffneSeriennummern(); }, false, B::Stammdaten},
        // purchasing and stock
        {"Tfrm_bestellvorschlaege", [] { return new Tfrm_bestellvorschlaege(); }, false, B::Einkauf},
        {"Tfrm_abverkaeufe", [] { return new Tfrm_abverkaeufe(); }, false, B::Einkauf},
        {"Tfrm_lagerbestanderfassung", [] { return new Tfrm_lagerbestanderfassung(); }, false, B::Einkauf},
        {"Tfrm_inventur", [] { return new Tfrm_inventur(); }, false, B::Einkauf},
        {"Tfrm_lagerorte", [] { return new Tfrm_lagerorte(); }, false, B::Einkauf},
        {"Tfrm_lagerzugang", [] { return new Tfrm_lagerzugang(TLagerzugangKopf{}); }, false, B::Einkauf},
        {"Tfrm_barcodezuweisen", [] { return new Tfrm_barcodezuweisen(); }, false, B::Einkauf},
        // data exchange
        {"Tfrm_artikelimporteinfach", [] { return new Tfrm_artikelimporteinfach(); }, false, B::Austausch},
        {"Tfrm_kundenimporteinfach", [] { return new Tfrm_kundenimporteinfach(); }, false, B::Austausch},
        {"Tfrm_artikelimport", [] { return new Tfrm_artikelimport(); }, false, B::Austausch},
        {"Tfrm_kundenimport", [] { return new Tfrm_kundenimport(); }, false, B::Austausch},
        {"Tfrm_exportweinbau", [] { return new Tfrm_exportweinbau(); }, false, B::Austausch},
        {"Tfrm_artikelverteilung", [] { return new Tfrm_artikelverteilung(); }, false, B::Austausch},
        {"Tfrm_artikelverteilensqlserver", [] { return new Tfrm_artikelverteilensqlserver(); }, false, B::Austausch},
        // statistics, lists, letters and money
        {"Tfrm_statistiken", [] { return new Tfrm_statistiken(); }, false, B::Auswertungen},
        {"Tfrm_auswertungen", [] { return new Tfrm_auswertungen(); }, false, B::Auswertungen},
        {"Tfrm_artikel_report", [] { return new Tfrm_artikel_report(); }, false, B::Auswertungen},
        {"Tfrm_artikel_report_lager", [] { return new Tfrm_artikel_report_lager(); }, false, B::Auswertungen},
        {"Tfrm_kundenbriefe", [] { return new Tfrm_kundenbriefe(); }, false, B::Auswertungen},
        {"Tfrm_briefvorlagenauswahl", [] { return new Tfrm_briefvorlagenauswahl([](const QString&) { return true; }); }, false,
         B::Auswertungen},
        {"Tfrm_finanzuebersicht", [] { return new Tfrm_finanzuebersicht(); }, false, B::Auswertungen},
        {"Tfrm_emailversenden", [] { return new Tfrm_emailversenden(); }, false, B::Auswertungen},
        {"Tfrm_ls_re_zu_auftrag", [] { return new Tfrm_ls_re_zu_auftrag(); }, false, B::Auswertungen},
        {"Tfrm_mahnung", [] { return new Tfrm_mahnung(); }, false, B::Auswertungen},
        // the document editor's dialogs
        {"Tfrm_artikelliste", [] { return new Tfrm_artikelliste(); }, false, B::Belegerfassung},
        {"Tfrm_artikelpositionen_details", [] { return new Tfrm_artikelpositionen_details(); }, false, B::Belegerfassung},
        {"Tfrm_formel", [leer] { return new Tfrm_formel(leer); }, false, B::Belegerfassung},
        {"Tfrm_groessenauswahl", [] { return new Tfrm_groessenauswahl(); }, false, B::Belegerfassung},
        {"Tfrm_kopftext", [] { return new Tfrm_kopftext(); }, false, B::Belegerfassung},
        {"Tfrm_leistungszeitraum", [] { return new Tfrm_leistungszeitraum(); }, false, B::Belegerfassung},
        {"Tfrm_ls_erstellen", [] { return new Tfrm_ls_erstellen(); }, false, B::Belegerfassung},
        {"Tfrm_rechnungerstellen", [] { return new Tfrm_rechnungerstellen(); }, false, B::Belegerfassung},
        {"Tfrm_schlussrechnung", [] { return new Tfrm_schlussrechnung(); }, false, B::Belegerfassung},
        {"Tfrm_textbaustein", [] { return new Tfrm_textbaustein(); }, false, B::Belegerfassung},
        {"Tfrm_texteerfassen", [] { return new Tfrm_texteerfassen(); }, false, B::Belegerfassung},
        {"Tfrm_vorlagenauswahl", [] { return new Tfrm_vorlagenauswahl(TVorlagenZiel{}); }, false, B::Belegerfassung},
    };
}

// Opens each form (of one area, or all) as the program shows it, hands it to `pruefe` and closes it again.
inline void FuerJedesFenster(const std::function<void(const TFenster&, QWidget*)>& pruefe,
                             std::optional<TBereich> nur = std::nullopt) {
    // Declared outside the loop because the factory of Tfrm_formel captures its address; it has to
    // outlive that form.
    TDataSet leer(MainDb());
    // The list is a temporary that lives until the loop ends, so `f` stays valid through each
    // pass.
    for (const TFenster& f : AlleFenster(&leer)) {
        // Tested before the factory runs, so forms of other areas are not even built. Without a
        // value in `nur` nothing is skipped.
        if (nur && f.bereich != *nur)
            continue;
        // A QPointer turns null if the form is destroyed by someone else, for instance when it
        // deletes itself on closing. The delete below then does nothing instead of freeing it
        // twice.
        QPointer<QWidget> w = f.erzeuge();
        // A failed ASSERT leaves this function at once: the forms after it are not walked, while
        // the calling test runs on.
        ASSERT_TRUE(w) << f.name;
        if (f.maximiert)
            w->showMaximized();
        else
            w->show();
        // Showing a form leaves layout and resize events in the queue. They have to be handled
        // first, or the check would measure sizes that are not final.
        QApplication::processEvents();
        // The form is deleted right after this call, so `pruefe` must not keep the pointer.
        pruefe(f, w);
        delete w.data();
        // Objects released with deleteLater() can stay queued while no event loop is running.
        // Sending the deletions for all receivers clears them before the next form opens, so that
        // leftovers of one form do not reach into the check of another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace allefenster
