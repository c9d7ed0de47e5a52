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
#include "support/rulesdb.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QRegularExpression>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <functional>

namespace {

// Every question of a form's showing gets "no", every message is taken: the sizes are what counts here.
class TAllesNein final : public PromptService {
public:
    PromptAnswer Ask(const PromptRequest& r) override { return {r.buttons & mbNo ? mrNo : mrCancel, QString()}; }
};

struct TFenster {
    const char* name;
    std::function<QWidget*()> erzeuge;
    bool maximiert = false;  // the program shows it maximized: only its smallest size counts
};

// Every form outside the document editor, opened as the program opens it over a small database.
class FenstergroessenTest : public RulesDbTest {
protected:
    void SetUp() override {
        RulesDbTest::SetUp();
        if (!tdb->Available())
            return;
        GrantAllRights();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        InsertRow(Db(), QStringLiteral("Firmenstamm"), {{"Firma", 1}, {"Name_FI", "Musterfirma"}, {"Waehrungskuerzel", "EUR"}});
        InsertRow(Db(), QStringLiteral("Einstellungen"), {{"ArtikelPreisart", 0}, {"Lagerchronologie", 1}});
        InsertRow(Db(), QStringLiteral("MWST"), {{"Firma", 1}, {"GueltigAb", QDateTime(QDate(2024, 1, 1), QTime(0, 0))}, {"MWST_A", 20.0},
                                                 {"MWST_B", 10.0}, {"MWST_C", 13.0}, {"MWST_D", 0.0}});
        InsertRow(Db(), QStringLiteral("Seriennummern"),
                  {{"Artikel", "A1"}, {"Seriennummer", "SN-1"}, {"Datum", QDateTime(QDate(2024, 3, 5), QTime(9, 30))}});
        InsertRow(Db(), QStringLiteral("Protokoll"), {{"DatumZeit", QDateTime(QDate(2024, 3, 5), QTime(9, 30))},
                                                      {"Aufzeichnung", "Kasse wurde beschleunigt."}, {"Benutzer", "Anna"}});
        InsertRow(Db(), QStringLiteral("LagerChronologie"),
                  {{"ID", 1}, {"Artikel", "A1"}, {"ZeitStempel", QDateTime(QDate(2024, 3, 5), QTime(9, 30))}, {"Menge", 2.5},
                   {"AlterBestand", 10.0}, {"Anmerkung", "Lagerzugang Artikelstamm"}});
        InsertRow(Db(), QStringLiteral("Laender"), {{"Land", 1}, {"Name_LA", "Österreich"}, {"Umrechnung", 1.0}});
        InsertRow(Db(), QStringLiteral("Artikelgruppen"), {{"Artikelgruppe", 1}, {"Name_AG", "Werkzeug"}});
        InsertRow(Db(), QStringLiteral("Kundengruppen"), {{"Kundengruppe", 1}, {"Name_KG", "Stammkunden"}});
        for (int i = 1; i <= 3; ++i) {
            InsertRow(Db(), QStringLiteral("Artikelstamm"),
                      {{"Artikel", QStringLiteral("A%1").arg(i)}, {"Name_AR", QStringLiteral("Schraube M%1").arg(i + 3)},
                       {"Artikelgruppe", 1}, {"Preis1", 1.25 * i}, {"Lagerbestand", 12.5 * i}, {"Lagerfuehrung", 1}});
            InsertRow(Db(), QStringLiteral("Kundenstamm"),
                      {{"Firma", 1}, {"Kunde", i}, {"Name_KU", QStringLiteral("Huber %1 GmbH").arg(i)}, {"Land", 1},
                       {"Kundengruppe", 1}, {"Ort", "Wien"}});
            InsertRow(Db(), QStringLiteral("Lieferanten"),
                      {{"Lieferant", i}, {"Name_LF", QStringLiteral("Großhandel %1").arg(i)}, {"Land", 1}});
        }
        m_vorher = SetPromptService(&m_nein);
    }
    void TearDown() override {
        SetPromptService(m_vorher);
        QLocale::setDefault(QLocale::c());
        RulesDbTest::TearDown();
    }
    TAllesNein m_nein;
    PromptService* m_vorher = nullptr;
};

// Every form outside the document editor, as the program creates it; `leer` serves the forms that edit a
// table they are given.
std::vector<TFenster> AlleFenster(TDataSet* leer) {
return {
    {"Tfrm_hauptfenster", [] { return new Tfrm_hauptfenster(); }},
    {"Tfrm_intro", [] { return new Tfrm_intro(); }},
    {"Tfrm_reportdesigner", [] { return new Tfrm_reportdesigner(); }},
    {"Tfrm_vorschau", [] { return new Tfrm_vorschau(); }},
    {"Tfrm_auswahlfenster", [] { return new Tfrm_auswahlfenster(); }},
    {"Tfrm_kundematchcodeliste", [] { return new Tfrm_kundematchcodeliste(); }},
    {"Tfrm_artikelmatchcodeliste", [] { return new Tfrm_artikelmatchcodeliste(); }},
    {"Tfrm_lieferantmatchcodeliste", [] { return new Tfrm_lieferantmatchcodeliste(); }},
    {"Tfrm_datenfilter", [] { return new Tfrm_datenfilter({QStringLiteral("Artikel"), QStringLiteral("Name_AR")}); }},
    {"Tfrm_datumsuebergabe", [] { return new Tfrm_datumsuebergabe(); }},
    {"Tfrm_eansuchen", [] { return new Tfrm_eansuchen(); }},
    {"Tfrm_wartefenster", [] { return new Tfrm_wartefenster(); }},
    {"Tfrm_artikelliste", [] { return new Tfrm_artikelliste(); }},
    {"Tfrm_artikelpositionen_details", [] { return new Tfrm_artikelpositionen_details(); }},
    {"Tfrm_formel", [leer] { return new Tfrm_formel(leer); }},
    {"Tfrm_groessenauswahl", [] { return new Tfrm_groessenauswahl(); }},
    {"Tfrm_kopftext", [] { return new Tfrm_kopftext(); }},
    {"Tfrm_leistungszeitraum", [] { return new Tfrm_leistungszeitraum(); }},
    {"Tfrm_ls_erstellen", [] { return new Tfrm_ls_erstellen(); }},
    {"Tfrm_rechnungerstellen", [] { return new Tfrm_rechnungerstellen(); }},
    {"Tfrm_schlussrechnung", [] { return new Tfrm_schlussrechnung(); }},
    {"Tfrm_textbaustein", [] { return new Tfrm_textbaustein(); }},
    {"Tfrm_texteerfassen", [] { return new Tfrm_texteerfassen(); }},
    {"Tfrm_vorlagenauswahl", [] { return new Tfrm_vorlagenauswahl(TVorlagenZiel{}); }},
    {"Tfrm_ls_re_zu_auftrag", [] { return new Tfrm_ls_re_zu_auftrag(); }},
    {"Tfrm_mahnung", [] { return new Tfrm_mahnung(); }},
    {"Tfrm_ArtikelEtiketten", [] { return new Tfrm_ArtikelEtiketten(); }},
    {"Tfrm_artikelstammdaten", [] { return OeffneArtikelstamm(akKeiner); }},
    {"Tfrm_artikelzulieferant", [] { return new Tfrm_artikelzulieferant(); }},
    {"Tfrm_kundenliste", [] { return OeffneKundenliste(); }},
    {"Tfrm_kundenstammdaten", [] { return OeffneKundenstamm(akKeiner); }},
    {"Tfrm_lieferanten", [] { return OeffneLieferanten(akKeiner); }},
    {"Tfrm_seriennummern", [] { return OeffneSeriennummern(); }},
    {"Tfrm_emailversenden", [] { return new Tfrm_emailversenden(); }},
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
};
}

// Opens each form as the program shows it, hands it to `pruefe` and closes it again.
void FuerJedesFenster(const std::function<void(const TFenster&, QWidget*)>& pruefe) {
    TDataSet leer(MainDb());
    for (const TFenster& f : AlleFenster(&leer)) {
        QPointer<QWidget> w = f.erzeuge();
        ASSERT_TRUE(w) << f.name;
        if (f.maximiert)
            w->showMaximized();
        else
            w->show();
        QApplication::processEvents();
        pruefe(f, w);
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A laptop's screen of 1366 x 768 holds every form: its first size and the smallest size its layout allows
// leave room for the panel and the title bar. Forms taller than that scroll their content.
// With RV_BILDSCHIRMFOTOS naming a folder (and a real screen, e.g. Xvfb at 1366x768), each form is also
// saved there as it appears on the screen.
TEST_P(FenstergroessenTest, EveryFormOutsideTheDocumentEditorFitsALaptopScreen) {
    const QString fotos = qEnvironmentVariable("RV_BILDSCHIRMFOTOS");
    const QSize bildschirm(kBildschirmBreite, kBildschirmHoehe);
    FuerJedesFenster([&](const TFenster& f, QWidget* w) {
        const QSize kleinste = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(kleinste.width(), bildschirm.width()) << f.name;
        EXPECT_LE(kleinste.height(), bildschirm.height()) << f.name;
        if (!f.maximiert) {
            EXPECT_LE(w->width(), bildschirm.width()) << f.name;
            EXPECT_LE(w->height(), bildschirm.height()) << f.name;
        }
        if (!fotos.isEmpty()) {
            QDir().mkpath(fotos);
            w->raise();
            w->activateWindow();
            QTest::qWait(300);
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(fotos).filePath(QString::fromLatin1(f.name) + QStringLiteral(".png")));
        }
    });
}

// What the grids show is German: column titles are words, not the names of columns ("Lieferschein_nr",
// "ZeitStempel", "VAT A"); dates read "dd.mm.yyyy", numbers carry the decimal comma.
TEST_P(FenstergroessenTest, GridsShowGermanTitlesDatesAndNumbers) {
    // A column's name: an underscore, or a word that runs on with a capital ("ZeitStempel"; abbreviations
    // such as "MwSt." or "ArGr." are words).
    static const QRegularExpression spaltenname(QStringLiteral("_|[a-zäöü][A-Z][a-zäöü]{2}|^VAT\\b"));
    static const QRegularExpression datum(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}( \\d{2}:\\d{2})?$"));
    int daten = 0, zahlen = 0;
    static const QRegularExpression punktZahl(QStringLiteral("^-?\\d+\\.\\d{1,4}$"));
    FuerJedesFenster([&](const TFenster& f, QWidget* w) {
        // Fields and labels: a number is never written with a decimal point.
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            EXPECT_FALSE(punktZahl.match(e->text()).hasMatch()) << f.name << " " << e->objectName().toStdString() << ": " << e->text().toStdString();
        for (QLabel* l : w->findChildren<QLabel*>())
            EXPECT_FALSE(punktZahl.match(l->text()).hasMatch()) << f.name << " " << l->objectName().toStdString() << ": " << l->text().toStdString();
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            QAbstractItemModel* m = v->model();
            if (!m || qobject_cast<QHeaderView*>(v))
                continue;
            const auto* tabelle = qobject_cast<QTableView*>(v);
            for (int c = 0; c < m->columnCount(); ++c) {
                if (tabelle && tabelle->isColumnHidden(c))
                    continue;
                const QString titel = m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                EXPECT_FALSE(spaltenname.match(titel).hasMatch()) << f.name << " " << v->objectName().toStdString() << ": " << titel.toStdString();
                for (int r = 0; r < std::min(3, m->rowCount()); ++r) {
                    const QModelIndex i = m->index(r, c);
                    const QVariant wert = i.data(Qt::DisplayRole);
                    auto* zelle = qobject_cast<QStyledItemDelegate*>(v->itemDelegateForIndex(i));
                    if (!zelle)
                        continue;
                    const QString text = zelle->displayText(wert, v->locale());
                    const std::string wo = std::string(f.name) + " " + v->objectName().toStdString() + " " + titel.toStdString() + ": ";
                    if (wert.typeId() == QMetaType::QDate || wert.typeId() == QMetaType::QDateTime ||
                        (wert.typeId() == QMetaType::QString && wert.toString().contains(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}"))))) {
                        ++daten;
                        EXPECT_TRUE(datum.match(text).hasMatch()) << wo << text.toStdString();
                    } else if (wert.typeId() == QMetaType::Double && wert.toDouble() != std::floor(wert.toDouble())) {
                        ++zahlen;
                        EXPECT_TRUE(text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('e'))) << wo << text.toStdString();
                    }
                }
            }
        }
    });
    // The small database gives the grids dates and fractions to show.
    EXPECT_GT(daten, 0);
    EXPECT_GT(zahlen, 0);
}

// Sizes and texts of the forms do not depend on the kind of database.
INSTANTIATE_TEST_SUITE_P(Eingebettet, FenstergroessenTest, ::testing::Values(TSqlDialect::SQLite), DialectParamName);
} // namespace
