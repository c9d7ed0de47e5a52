/*
 * Creates all widgets of the form in code, stores them in the members that the handlers use, and
 * connects the signals. Aufbauen runs once, from the constructor, and fills no list; that waits
 * for FormShow and the buttons. Small helpers make the grids, total fields and labels, and a local
 * lambda builds the two invoice pages, which differ in names, texts and totals. The order counts:
 * widgets first, then the stored properties that refer to them by object name, and the signals
 * last, so that building the form sets off no handler.
 */
#include "reports/frm_finanzuebersicht.h"
#include "core/ui/spaltenbreiten.h"

#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The letters for object names of the four tax classes. Their index is the one FormShow uses for
// the rates MWST_A to MWST_D, so the order must stay.
const char* const kKlassen[] = {"a", "b", "c", "d"};

// An amount field that has been left shows money green, so typed amounts stand out from the other fields.
// Runs after the application's focus colour has put the field's own colour back.
class TGeldGruenNachVerlassen final : public QObject {
public:
    using QObject::QObject;
    // Returns false in each case: the filter only watches, and the field still gets its own focus
    // handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening a context menu or switching to another window also takes the focus, but the
            // user has not left the field then, so its colour stays.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                auto* feld = static_cast<QWidget*>(watched);
                // Changes a copy of the field's current palette, so the text and selection colours
                // are kept and only the background differs.
                QPalette p = feld->palette();
                p.setColor(QPalette::Base, QColor(0xC0, 0xDC, 0xC0));  // clMoneyGreen
                feld->setPalette(p);
            }
        }
        return false;
    }
};

// A grid that only displays. Editing is off because a changed cell would not reach the rows behind
// the grid. Selecting single whole rows makes the current row stand for one record, which the
// expense handlers use to find the one to edit or delete.
QTableWidget* Grid(QWidget* parent, const char* name) {
    auto* g = Named<QTableWidget>(parent, name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->verticalHeader()->hide();
    SpaltenNachInhalt(g);
    return g;
}

// A total the user can read and copy but not change; the handlers write it as formatted text. The
// parent owns the field.
QLineEdit* Summe(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A label with an object name. The tax and total labels are made with empty text, because FormShow
// writes them once the rates and captions are known.
QLabel* Beschriftung(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// The position of an entry is its meaning: the display handlers cast the chosen index to
// TKundenartFilter. Only the first text differs between the two pages, so a new entry has to fit
// the enum and applies to both.
QStringList Filterpunkte(const QString& erster) {
    return {erster, QStringLiteral("nur innergem. Lieferungen"), QStringLiteral("nur sonstige steuerfreie Rechnungen (Drittländer)")};
}
} // namespace

// Builds the pages in tab order, then the footer, the stored properties and the connections. The
// handlers use the widget pointers without checking them, so each one has to be set by the time
// this returns.
void Tfrm_finanzuebersicht::Aufbauen() {
    setWindowTitle(QStringLiteral("Finanzübersicht"));
    // Closing deletes the form, so it has to be created with new. The global frm_finanzuebersicht
    // is a QPointer and becomes null by itself then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QVBoxLayout(this);
    pc_finanzen = Named<QTabWidget>(this, "pc_finanzen");
    haupt->addWidget(pc_finanzen);

    // Paid invoices and open items share their build: heading, period, filter, buttons, grid and totals.
    const auto rechnungsSeite = [&](const char* name, const QString& caption, const QString& kopf, const QString& hinweis,
                                    QLineEdit*& von, QLineEdit*& bis, TRadioGroup*& rg, const QString& erster, const QString& s,
                                    QPushButton*& drucken, QPushButton*& pdf, QPushButton*& anzeigen, QPushButton*& exp,
                                    QTableWidget*& grid, const char* gridName) {
        // The widgets come back through references to pointers, so each call fills the form's own
        // members. The suffix s is empty for the paid invoices and "O" for the open items, and it
        // tells the object names of the two pages apart.
        auto* seite = Named<QWidget>(pc_finanzen, name);
        pc_finanzen->addTab(seite, caption);
        auto* v = new QVBoxLayout(seite);
        v->addWidget(MakeLabel(seite, nullptr, kopf));
        if (!hinweis.isEmpty())
            v->addWidget(MakeLabel(seite, nullptr, hinweis));
        auto* zeile = new QHBoxLayout;
        von = new QLineEdit(seite);
        // The date fields do not follow the suffix: any suffix becomes "_o", which gives
        // ed_vondatum and ed_vondatum_o, while the buttons get "O", as in btn_drucken and
        // btn_druckenO.
        von->setObjectName(QStringLiteral("ed_vondatum") + (s.isEmpty() ? QString() : QStringLiteral("_o")));
        bis = new QLineEdit(seite);
        bis->setObjectName(QStringLiteral("ed_bisdatum") + (s.isEmpty() ? QString() : QStringLiteral("_o")));
        // The sample has the length of a date in the form dd.MM.yyyy, the format in which FormShow
        // fills these fields.
        ZeigtGanz(von, QStringLiteral("00.00.0000"));
        ZeigtGanz(bis, QStringLiteral("00.00.0000"));
        zeile->addWidget(MakeLabel(seite, nullptr, QStringLiteral("von")));
        zeile->addWidget(von);
        zeile->addWidget(MakeLabel(seite, nullptr, QStringLiteral("bis")));
        zeile->addWidget(bis);
        rg = new TRadioGroup(QString(), Filterpunkte(erster), seite);
        rg->setObjectName(s.isEmpty() ? QStringLiteral("rg_ausgangsrechnungenfilter") : QStringLiteral("rg_offenepostenfilter"));
        // The first entry is the one without restriction. It is set while the group has no handler
        // connected yet, so no query can run here.
        rg->SetItemIndex(0);
        zeile->addWidget(rg);
        drucken = new QPushButton(QStringLiteral("Drucken"), seite);
        drucken->setObjectName(QStringLiteral("btn_drucken") + s);
        pdf = new QPushButton(QStringLiteral("als PDF "), seite);
        pdf->setObjectName(QStringLiteral("btn_speichern") + s);
        anzeigen = new QPushButton(QStringLiteral("Anzeigen"), seite);
        anzeigen->setObjectName(s.isEmpty() ? QStringLiteral("btn_anzeigen") : QStringLiteral("btn_anzeigen_offeneposten"));
        exp = new QPushButton(QStringLiteral("Export"), seite);
        exp->setObjectName(QStringLiteral("btn_export") + s);
        for (QPushButton* b : {drucken, pdf, anzeigen, exp})
            zeile->addWidget(b);
        v->addLayout(zeile);
        grid = Grid(seite, gridName);
        // The stretch of 1 gives spare height to the grid. The caller adds the totals to the same
        // layout afterwards, which puts them below the grid.
        v->addWidget(grid, 1);
        return seite;
    };

    // The empty suffix selects the plain names. The hint text is empty as well, so this page gets
    // no second heading line.
    ts_allebezahlten = rechnungsSeite("ts_allebezahlten", QStringLiteral("Liste Rechnungen"),
                                      QStringLiteral("EINNAHMEN - im Zeitraum bezahlte Ausgangsrechnungen"), QString(), ed_vondatum,
                                      ed_bisdatum, rg_ausgangsrechnungenfilter, QStringLiteral("Alle Ausgangsrechnungen"), QString(),
                                      btn_drucken, btn_speichern, btn_anzeigen, btn_export, gr_rechnungen, "gr_rechnungen");
    {
        // The totals stand in three rows: gross with the tax amounts, net with the net amounts per
        // class, and the net without tax. The first two columns belong to the overall totals, the
        // tax classes follow to the right.
        auto* summen = new QGridLayout;
        ed_gesamt = Summe(ts_allebezahlten, QStringLiteral("ed_gesamt"));
        ed_gesamt_netto = Summe(ts_allebezahlten, QStringLiteral("ed_gesamt_netto"));
        ed_nettoohnemwst = Summe(ts_allebezahlten, QStringLiteral("ed_nettoohnemwst"));
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Gesamtbetrag")), 0, 0);
        summen->addWidget(ed_gesamt, 0, 1);
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Gesamt Netto")), 1, 0);
        summen->addWidget(ed_gesamt_netto, 1, 1);
        for (int i = 0; i < 4; ++i) {
            l_mwst[i] = Beschriftung(ts_allebezahlten, QStringLiteral("l") + QLatin1String(kKlassen[i]), QString());
            // The object name differs from the member: for class a it is DBEdit2a_ue. A search by
            // object name has to use this form.
            ed_mwst_ue[i] = Summe(ts_allebezahlten, QStringLiteral("DBEdit2%1_ue").arg(QLatin1String(kKlassen[i])));
            l_mwstN[i] = Beschriftung(ts_allebezahlten, QStringLiteral("l%1N").arg(QLatin1String(kKlassen[i])), QString());
            ed_mwst_ueN[i] = Summe(ts_allebezahlten, QStringLiteral("DBEdit2%1_ueN").arg(QLatin1String(kKlassen[i])));
            // Each class takes two columns, label and field: class 0 uses columns 2 and 3, class 3
            // uses 8 and 9. Tax and net of one class stand one above the other, and FormShow hides
            // them together.
            summen->addWidget(l_mwst[i], 0, 2 + 2 * i);
            summen->addWidget(ed_mwst_ue[i], 0, 3 + 2 * i);
            summen->addWidget(l_mwstN[i], 1, 2 + 2 * i);
            summen->addWidget(ed_mwst_ueN[i], 1, 3 + 2 * i);
        }
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Netto o. VAT")), 2, 0);
        summen->addWidget(ed_nettoohnemwst, 2, 1);
        summen->addWidget(MakeLabel(ts_allebezahlten, nullptr, QStringLiteral("Achtung dieser Wert kann Rundungsdifferenzen aufweisen")), 2, 2, 1, 6);
        // The cast holds because rechnungsSeite gives its page a QVBoxLayout; changing the layout
        // there means changing it here and for the open items too.
        static_cast<QVBoxLayout*>(ts_allebezahlten->layout())->addLayout(summen);
    }

    // The suffix "O" selects the names of the open items, and the hint adds a second heading line
    // about part payments.
    ts_offeneposten = rechnungsSeite("ts_offeneposten", QStringLiteral("offene Posten"), QStringLiteral("OFFENE POSTEN"),
                                     QStringLiteral("Teilzahlungen werden nicht berücksichtigt"), ed_vondatum_o, ed_bisdatum_o,
                                     rg_offenepostenfilter, QStringLiteral("Alle offenen Posten"), QStringLiteral("O"), btn_druckenO,
                                     btn_speichernO, btn_anzeigen_offeneposten, btn_exportO, gr_offeneposten, "gr_offeneposten");
    {
        // Smaller than the totals of the paid invoices: tax per class, but no net per class and no
        // net without tax, just what btn_anzeigen_offenepostenClick fills in.
        auto* summen = new QGridLayout;
        ed_gesamtO = Summe(ts_offeneposten, QStringLiteral("ed_gesamtO"));
        ed_gesamt_nettoO = Summe(ts_offeneposten, QStringLiteral("ed_gesamt_nettoO"));
        summen->addWidget(MakeLabel(ts_offeneposten, nullptr, QStringLiteral("Gesamt Brutto")), 0, 0);
        summen->addWidget(ed_gesamtO, 0, 1);
        summen->addWidget(MakeLabel(ts_offeneposten, nullptr, QStringLiteral("Gesamt Netto")), 1, 0);
        summen->addWidget(ed_gesamt_nettoO, 1, 1);
        for (int i = 0; i < 4; ++i) {
            l_mwstO[i] = Beschriftung(ts_offeneposten, QStringLiteral("l%1O").arg(QLatin1String(kKlassen[i])), QString());
            ed_mwst_ueO[i] = Summe(ts_offeneposten, QStringLiteral("DBEdit2%1_ueO").arg(QLatin1String(kKlassen[i])));
            summen->addWidget(l_mwstO[i], 0, 2 + 2 * i);
            summen->addWidget(ed_mwst_ueO[i], 0, 3 + 2 * i);
        }
        static_cast<QVBoxLayout*>(ts_offeneposten->layout())->addLayout(summen);
    }

    // Expenses.
    ts_ausgaben = Named<QWidget>(pc_finanzen, "ts_ausgaben");
    pc_finanzen->addTab(ts_ausgaben, QStringLiteral("Ausgaben erfassen"));
    {
        auto* v = new QVBoxLayout(ts_ausgaben);
        v->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("AUSGABEN - Eingangsrechnungen")));
        auto* zeile = new QHBoxLayout;
        // These two names are written out, as this page is not built by rechnungsSeite. FormShow
        // sets them together with the date fields of the other pages.
        ed_vondatum_a = MakeEdit(ts_ausgaben, "ed_vondatum_a");
        ed_bisdatum_a = MakeEdit(ts_ausgaben, "ed_bisdatum_a");
        ZeigtGanz(ed_vondatum_a, QStringLiteral("00.00.0000"));
        ZeigtGanz(ed_bisdatum_a, QStringLiteral("00.00.0000"));
        zeile->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("von")));
        zeile->addWidget(ed_vondatum_a);
        zeile->addWidget(MakeLabel(ts_ausgaben, nullptr, QStringLiteral("bis")));
        zeile->addWidget(ed_bisdatum_a);
        lbl_filterart = MakeLabel(ts_ausgaben, "lbl_filterart", QStringLiteral("Filter Ausgabenart"));
        cb_filter_art = Named<QComboBox>(ts_ausgaben, "cb_filter_art");
        lbl_filterkonto = MakeLabel(ts_ausgaben, "lbl_filterkonto", QStringLiteral("Filter Konto"));
        cb_filter_konto = Named<QComboBox>(ts_ausgaben, "cb_filter_konto");
        // the kinds and accounts are read as the form shows: each filter takes the width of its longest entry
        for (QComboBox* c : {cb_filter_art, cb_filter_konto})
            c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        btn_pdfA = MakeButton(ts_ausgaben, "btn_pdfA", QStringLiteral("als PDF "));
        btn_druckenA = MakeButton(ts_ausgaben, "btn_druckenA", QStringLiteral("Drucken"));
        btn_druckenA->hide();
        btn_anzeigen_a = MakeButton(ts_ausgaben, "btn_anzeigen_a", QStringLiteral("Anzeigen"));
        btn_exportA = MakeButton(ts_ausgaben, "btn_exportA", QStringLiteral("Export"));
        // the filters in a row of their own: beside the dates and the commands a small screen cut their entries
        auto* filterzeile = new QHBoxLayout;
        for (QWidget* w : std::initializer_list<QWidget*>{lbl_filterart, cb_filter_art, lbl_filterkonto, cb_filter_konto})
            filterzeile->addWidget(w);
        filterzeile->addStretch(1);
        for (QWidget* w : std::initializer_list<QWidget*>{btn_pdfA, btn_druckenA, btn_anzeigen_a, btn_exportA})
            zeile->addWidget(w);
        // Dates and commands come first and the filters below them. The order of these two calls
        // decides that, not the order in which the widgets were made.
        v->addLayout(zeile);
        v->addLayout(filterzeile);
        gr_ausgaben = Grid(ts_ausgaben, "gr_ausgaben");
        v->addWidget(gr_ausgaben, 1);

        // The captions beside the entry fields are edits that look like labels: the user overtypes them, and
        // they name the grid's columns, the totals and the expense report's captions.
        auto titel = [&](const char* name, const char* text) {
            // A caption that can be edited in place. Taking the focus by click alone keeps it out
            // of the Tab order, so the keyboard moves from one entry field to the next without
            // stopping at captions.
            auto* e = MakeEdit(ts_ausgaben, name, QString::fromUtf8(text));
            e->setFrame(false);
            e->setFocusPolicy(Qt::ClickFocus);
            e->setStyleSheet(QStringLiteral("background: transparent;"));
            return e;
        };
        auto* eingabe = new QGridLayout;
        ed_datum = MakeEdit(ts_ausgaben, "ed_datum");
        ed_ausgabenart = MakeCombo(ts_ausgaben, "ed_ausgabenart");
        ed_konto = MakeCombo(ts_ausgaben, "ed_konto");
        ed_betrag1x = MakeEdit(ts_ausgaben, "ed_betrag1x");
        DBEdit2 = MakeEdit(ts_ausgaben, "DBEdit2");
        DBEdit6 = MakeEdit(ts_ausgaben, "DBEdit6");
        DBEdit5 = MakeEdit(ts_ausgaben, "DBEdit5");
        DBEdit9 = MakeEdit(ts_ausgaben, "DBEdit9");
        DBEdit1 = MakeEdit(ts_ausgaben, "DBEdit1");
        DBEdit3 = MakeEdit(ts_ausgaben, "DBEdit3");
        DBEdit7 = MakeEdit(ts_ausgaben, "DBEdit7");
        DBEdit8 = MakeEdit(ts_ausgaben, "DBEdit8");
        DBMemo1 = Named<QPlainTextEdit>(ts_ausgaben, "DBMemo1");
        ed_art = titel("ed_art", "Ausgabenart");
        ed_ko = titel("ed_ko", "Konto");
        // The defaults follow the order of the amount fields Betrag, MwSt, MwStB, MwStC and Zoll.
        // FormShow uses the same index for column titles and total captions, so reordering here
        // would label the wrong amounts.
        const char* betraege[] = {"Betrag", "Netto A", "Netto B", "Netto C", "Zoll"};
        // Gives the object names ed_betrag1 to ed_betrag5. The entry field of the first amount is
        // ed_betrag1x, with an x, so that it does not share a name with its caption.
        for (int i = 0; i < 5; ++i)
            ed_betragtitel[i] = titel(QStringLiteral("ed_betrag%1").arg(i + 1).toLatin1().constData(), betraege[i]);
        ed_sonstiges1 = titel("ed_sonstiges1", "Kurztext 1");
        ed_sonstiges2 = titel("ed_sonstiges2", "Anmerkung");
        ed_sonstiges3 = titel("ed_sonstiges3", "Kurztext 2");
        ed_sonstiges4 = titel("ed_sonstiges4", "Kurztext 3");
        ed_sonstiges5 = titel("ed_sonstiges5", "Kurztext 4");
        // Caption and entry field side by side; the position in the list decides the place on the
        // page. The pairs must agree with AusgabeInFelder and AusgabeAusFeldern, which is why
        // DBEdit6 comes before DBEdit5.
        const QList<QPair<QWidget*, QWidget*>> felder{
            {MakeLabel(ts_ausgaben, nullptr, QStringLiteral("Datum")), ed_datum},
            {ed_art, ed_ausgabenart},           {ed_ko, ed_konto},
            {ed_betragtitel[0], ed_betrag1x},   {ed_betragtitel[1], DBEdit2},
            {ed_betragtitel[2], DBEdit6},       {ed_betragtitel[3], DBEdit5},
            {ed_betragtitel[4], DBEdit9},       {ed_sonstiges1, DBEdit1},
            {ed_sonstiges3, DBEdit3},           {ed_sonstiges4, DBEdit7},
            {ed_sonstiges5, DBEdit8}};
        // Four pairs to a line, with the caption above its field. Whole-number division gives the
        // line: for i = 5, 5 / 4 * 2 is 2 and 5 % 4 is 1, so the caption stands in row 2, column
        // 1, and the field in row 3. Twelve pairs fill rows 0 to 5.
        for (int i = 0; i < felder.size(); ++i) {
            eingabe->addWidget(felder[i].first, i / 4 * 2, i % 4);
            eingabe->addWidget(felder[i].second, i / 4 * 2 + 1, i % 4);
        }
        // One filter object serves all five amount fields, since it keeps no state of its own. The
        // form owns it, so it lives as long as the fields.
        auto* geldGruen = new TGeldGruenNachVerlassen(this);
        for (QLineEdit* betrag : {ed_betrag1x, DBEdit2, DBEdit6, DBEdit5, DBEdit9})
            betrag->installEventFilter(geldGruen);
        // The long text takes column 4, to the right of the four pairs: its caption in row 0, the
        // memo over rows 1 to 5, level with the last entry field.
        eingabe->addWidget(ed_sonstiges2, 0, 4);
        eingabe->addWidget(DBMemo1, 1, 4, 5, 1);
        v->addLayout(eingabe);
        auto* knoepfe = new QHBoxLayout;
        btn_neueAusgabe = MakeButton(ts_ausgaben, "btn_neueAusgabe", QStringLiteral("neue Ausgabe"));
        btn_uebernehmen = MakeButton(ts_ausgaben, "btn_uebernehmen", QStringLiteral("Übernehmen"));
        btn_abbrechen = MakeButton(ts_ausgaben, "btn_abbrechen", QStringLiteral("Abbrechen"));
        btn_positionloeschen = MakeButton(ts_ausgaben, "btn_positionloeschen", QStringLiteral("Posit. löschen"));
        for (QPushButton* b : {btn_neueAusgabe, btn_uebernehmen, btn_abbrechen, btn_positionloeschen})
            knoepfe->addWidget(b);
        v->addLayout(knoepfe);
        auto* summen = new QHBoxLayout;
        ed_gesamtbetrag = Summe(ts_ausgaben, QStringLiteral("ed_gesamtbetrag"));
        ed_gesamtust = Summe(ts_ausgaben, QStringLiteral("ed_gesamtust"));
        ed_gesamtustb = Summe(ts_ausgaben, QStringLiteral("ed_gesamtustb"));
        ed_gesamtustc = Summe(ts_ausgaben, QStringLiteral("ed_gesamtustc"));
        ed_gesamtzoll = Summe(ts_ausgaben, QStringLiteral("ed_gesamtzoll"));
        // In the order of ed_betragtitel, because FormShow writes caption i into l_summe[i], the
        // label beside s[i]. A different order here would put a total under another amount's name.
        QLineEdit* s[] = {ed_gesamtbetrag, ed_gesamtust, ed_gesamtustb, ed_gesamtustc, ed_gesamtzoll};
        for (int i = 0; i < 5; ++i) {
            l_summe[i] = Beschriftung(ts_ausgaben, QStringLiteral("l%1").arg(i + 1), QString());
            summen->addWidget(l_summe[i]);
            summen->addWidget(s[i]);
        }
        v->addLayout(summen);
    }

    // Settings.
    ts_Einstellungen = Named<QWidget>(pc_finanzen, "ts_Einstellungen");
    // The page for templates and the default account. The entry page reads the templates in
    // FormShow, but the default account each time a new expense is prepared.
    pc_finanzen->addTab(ts_Einstellungen, QStringLiteral("Einstellungen"));
    {
        auto* form = new QFormLayout(ts_Einstellungen);
        me_ausgabenarten = Named<QPlainTextEdit>(ts_Einstellungen, "me_ausgabenarten");
        me_konten = Named<QPlainTextEdit>(ts_Einstellungen, "me_konten");
        ed_standardkonto = MakeEdit(ts_Einstellungen, "ed_standardkonto", QStringLiteral("1000"));
        // One entry per line, as FormShow splits the text at line breaks. This and the texts below
        // are starting values, and the user can change them.
        me_ausgabenarten->setPlainText(QStringLiteral("Werbung\nHardwarekauf\nSoftwarekauf\nSonstiges"));
        // Each line becomes one entry as a whole, so the number and the text together are what an
        // expense stores as its account and what the account filter passes on.
        me_konten->setPlainText(QStringLiteral("0001 Einkauf Ausland EU innergemeinschaftlich\n"
                                               "0002 Einkauf Ausland EU nicht innergem.\n"
                                               "0003 Einkauf Ausland nicht EU\n"
                                               "1001 Einkauf Inland\n"
                                               "1002 Einkauf Inland mit Vorsteuer\n"
                                               "1003 Einkauf Eigengebrauch Inland mit Vorsteuer\n"
                                               "2001 Ausgabe Steuerberater\n"
                                               "3001 Sonstiges1\n3002 Sonstiges2\n3004 Sonstiges3\n3005 Sonstiges4\n3006 Sonstiges5"));
        form->addRow(MakeLabel(ts_Einstellungen, nullptr, QStringLiteral("Textvorlagen für Ausgabenarten")));
        form->addRow(me_ausgabenarten);
        form->addRow(MakeLabel(ts_Einstellungen, nullptr, QStringLiteral("Textvorlagen für Konten")));
        form->addRow(me_konten);
        form->addRow(QStringLiteral("Standardkonto welches aut. vorgetragen wird"), ed_standardkonto);
        form->addRow(MakeLabel(ts_Einstellungen, nullptr,
                               QStringLiteral("Bei Änderungen in den Einstellungen das Modul neu öffnen damit die Änderungen übernommen werden.")));
    }
    // The multi-line fields get separate treatment for the Enter key before the form as a whole
    // does. Line breaks count in the two template memos, where each line is an entry of its own.
    BehaeltEnter(DBMemo1);
    BehaeltEnter(me_ausgabenarten);
    BehaeltEnter(me_konten);

    auto* fuss = new QHBoxLayout;
    btn_hilfe = MakeButton(this, "btn_hilfe", QStringLiteral("Hilfe"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_hilfe);
    fuss->addStretch(1);
    fuss->addWidget(btn_schliessen);
    haupt->addLayout(fuss);
    EnterWechseltFeld(this);

    // Each item is an object name and a property, so renaming a widget or giving it another type
    // means changing its item here. Settings and captions are kept; dates and filters are missing
    // because FormShow sets them at each opening.
    fs_finanzen = new TFormStorage(this, QStringLiteral("fs_finanzen"));
    fs_finanzen->StoredProps = {QStringLiteral("me_ausgabenarten.plainText"), QStringLiteral("me_konten.plainText"),
                                QStringLiteral("ed_standardkonto.text"),      QStringLiteral("ed_art.text"),
                                QStringLiteral("ed_ko.text"),                 QStringLiteral("ed_sonstiges1.text"),
                                QStringLiteral("ed_sonstiges2.text"),         QStringLiteral("ed_sonstiges3.text"),         QStringLiteral("ed_sonstiges4.text"),
                                QStringLiteral("ed_sonstiges5.text")};
    // The same five names that the captions above were given, ed_betrag1 to ed_betrag5.
    for (int i = 1; i <= 5; ++i)
        fs_finanzen->StoredProps << QStringLiteral("ed_betrag%1.text").arg(i);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // The proposal is a full path, so the dialog opens in its folder with the file name filled in.
    // On cancelling, Qt returns an empty string, at which Ausgeben stops.
    PdfDateiWaehlen = [this](const QString& vorschlag) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDF Ablage auswählen"), vorschlag,
                                            QStringLiteral("PDF (*.pdf);;Alle Dateien (*.*)"));
    };

    // Connected only now because adding the first tab already emits currentChanged;
    // pc_finanzenChange would then work on a list whose Grid is not set yet.
    connect(pc_finanzen, &QTabWidget::currentChanged, this, &Tfrm_finanzuebersicht::pc_finanzenChange);
    connect(btn_anzeigen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigenClick);
    // Choosing another customer group loads the list at once, just as the button does, with the
    // dates then in the fields. The open items work the same way.
    connect(rg_ausgangsrechnungenfilter, &TRadioGroup::Click, this, &Tfrm_finanzuebersicht::btn_anzeigenClick);
    connect(btn_anzeigen_offeneposten, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigen_offenepostenClick);
    connect(rg_offenepostenfilter, &TRadioGroup::Click, this, &Tfrm_finanzuebersicht::btn_anzeigen_offenepostenClick);
    connect(btn_anzeigen_a, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_anzeigen_aClick);
    connect(btn_drucken, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_druckenClick);
    connect(btn_speichern, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_speichernClick);
    connect(btn_druckenO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_druckenOClick);
    connect(btn_speichernO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_speichernOClick);
    connect(btn_pdfA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_pdfAClick);
    connect(btn_druckenA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_pdfAClick);
    connect(btn_export, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportClick);
    connect(btn_exportO, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportOClick);
    connect(btn_exportA, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_exportAClick);
    // The activated signal comes from a choice by the user, not from setCurrentIndex. Filling the
    // combos in FormShow and resetting the other filter therefore load nothing.
    connect(cb_filter_art, QOverload<int>::of(&QComboBox::activated), this, &Tfrm_finanzuebersicht::cb_filter_artCloseUp);
    connect(cb_filter_konto, QOverload<int>::of(&QComboBox::activated), this, &Tfrm_finanzuebersicht::cb_filter_kontoCloseUp);
    connect(btn_neueAusgabe, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_neueAusgabeClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_abbrechenClick);
    connect(btn_positionloeschen, &QPushButton::clicked, this, &Tfrm_finanzuebersicht::btn_positionloeschenClick);
    // Also fires when the selection is moved by keyboard, so the entry fields follow the grid
    // without a click.
    connect(gr_ausgaben, &QTableWidget::itemSelectionChanged, this, &Tfrm_finanzuebersicht::gr_ausgabenRowChange);
    connect(btn_hilfe, &QPushButton::clicked, this, [] { OpenHelpContext(250); });
    // Goes through close and thus through closeEvent, which stores an open expense before the form
    // is deleted.
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
    // Ties each list to its grid. FormShow, Zeigen and the header connections below use Grid
    // without a check, so this has to be done before any of them.
    Rechnungen.Grid = gr_rechnungen;
    Offene.Grid = gr_offeneposten;
    AusgabenListe.Grid = gr_ausgaben;
    // The lambda is needed because the signal does not say which list was clicked. It copies the
    // pointer a, which points to a member of the form and stays valid as long as the form;
    // capturing the loop variable by reference would leave it dangling after the loop.
    for (TFinanzAnsicht* a : {&Rechnungen, &Offene, &AusgabenListe})
        connect(a->Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, a](int spalte) { TitleClick(*a, spalte); });
}
