// Construction of the customer master's pages beside the customer: customer groups, countries, special
// conditions and the customer's history. Their handlers are in frm_kundenstammdaten_seiten.cpp.
#include "masterdata/frm_kundenstammdaten.h"
#include "core/ui/spaltenbreiten.h"

#include "core/data/dataset.h"
#include "core/prompts.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/fliesslayout.h"
#include "masterdata/kundennebentabellen.h"
#include "masterdata/stammdatenanzeige.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Decodes the literal as UTF-8 so that umlauts in captions such as "Währung" come out right.
// Object names and column names go through fromLatin1 instead, as they are plain ASCII.
QString T(const char* text) { return QString::fromUtf8(text); }

// Creates an edit and appends it with its caption as the next row of the form layout, so the order
// of the calls is the order on screen. A laenge of 0 sets no limit here: "Währung" passes 10 and
// stops after ten characters, while "Kurs" passes nothing and keeps the edit's own limit.
QLineEdit* Feld(QFormLayout* f, QWidget* parent, const char* name, const char* caption, int laenge = 0) {
    QLineEdit* e = MakeEdit(parent, name);
    if (laenge > 0)
        e->setMaxLength(laenge);
    f->addRow(T(caption), e);
    return e;
}

// The page comes back without a layout. In BaueHistorie the grid lambda installs one, so nothing
// may be laid out on the page before that.
QWidget* Seite(QTabWidget* pc, const char* name, const char* caption) {
    auto* w = new QWidget(pc);
    w->setObjectName(QString::fromLatin1(name));
    pc->addTab(w, T(caption));
    return w;
}
} // namespace

// Must run before BindeNebenfelder, which hands the edits created here to the binding of
// tbl_kundengruppen. The layout takes the page as its parent and is thereby installed on it.
void Tfrm_kundenstammdaten::BaueGruppenseite() {
    auto* f = new QFormLayout(ts_kundengruppen);
    ed_gruppe = Feld(f, ts_kundengruppen, "ed_gruppe", "Kundengruppe Nr.");
    ed_namegruppe = Feld(f, ts_kundengruppen, "ed_namegruppe", "Name");
    // A row with just one widget spans the caption and the field column, which gives the long hint
    // the full width. The label gets no object name, as no member refers to it.
    f->addRow(MakeLabel(ts_kundengruppen, nullptr,
                        T("Die Kundengruppen gelten für alle Firmen. Neue Gruppennummern vergibt das Programm, wenn "
                          "\"Kundengruppenummer automatisch vergeben\" eingeschaltet ist.")));
}

// Builds the edits and combos that BindeNebenfelder later ties to tbl_laender. Both combos carry a
// number as item data beside the text shown.
void Tfrm_kundenstammdaten::BaueLandseite() {
    auto* f = new QFormLayout(ts_land);
    ed_land = Feld(f, ts_land, "ed_land", "Land Nr.");
    DBEdit14 = Feld(f, ts_land, "DBEdit14", "Name", 50);
    DBEdit15 = Feld(f, ts_land, "DBEdit15", "Währung", 10);
    DBEdit16 = Feld(f, ts_land, "DBEdit16", "Kurs");
    DBEdit17 = Feld(f, ts_land, "DBEdit17", "Landes-Kürzel");
    cb_rappenrundung = Named<QComboBox>(ts_land, "cb_rappenrundung");
    const QStringList rundung = RappenRundungTexte();
    // The item data is the position in the list: the first text carries 0, the third carries 2.
    // Reordering RappenRundungTexte would therefore change the number behind each text.
    for (int i = 0; i < rundung.size(); ++i)
        cb_rappenrundung->addItem(rundung[i], i);
    f->addRow(T("Rappenrundung"), cb_rappenrundung);
    cb_landtyp = Named<QComboBox>(ts_land, "cb_landtyp");
    // Here each entry brings its own number, so the order of LandTypen decides only the order in
    // the box and not the value carried.
    for (const auto& [wert, text] : LandTypen())
        cb_landtyp->addItem(text, wert);
    f->addRow(T("Landtyp"), cb_landtyp);
    f->addRow(MakeLabel(ts_land, nullptr,
                        T("Das Land mit der kleinsten Nummer ist das eigene Land: neue Kunden erhalten es, und die "
                          "FatturaPA-Prüfung behandelt das Land 1 als Inland.\n"
                          "Kurs: Einheiten der Landeswährung für eine Einheit der Firmenwährung (z.B. 1 Euro = 1,5747 "
                          "Franken: für die Schweiz 1,5747 eingeben).")));
}

// Stacks the hint, the priority levels, a grid for whom and what the condition applies to, and a
// form for discount and period. The grid and the form are separate layouts because the name fields
// and the article button need more columns than a form row offers.
void Tfrm_kundenstammdaten::BaueSokoseite() {
    auto* v = new QVBoxLayout(ts_sonderkonditionen);
    v->addWidget(MakeLabel(ts_sonderkonditionen, nullptr,
                           T("hier können sie Sonderrabatte hinterlegen.\nBei der Erfassung von Lieferscheinen ,Rechnungen "
                             "usw. wird dann dieser Rabatt vergeben.")));
    rg_soko = Named<TRadioGroup>(ts_sonderkonditionen, "rg_soko", T("Sonderkonditionen Prioritätsstufen"), SokoStufenTexte());
    v->addWidget(rg_soko);
    auto* g = new QGridLayout;
    lbl_kunde_soko = MakeLabel(ts_sonderkonditionen, "lbl_kunde_soko", T("Kundennummer"));
    ed_kunde_soko = MakeEdit(ts_sonderkonditionen, "ed_kunde_soko");
    ed_kundenname_soko = MakeEdit(ts_sonderkonditionen, "ed_kundenname_soko");
    // Shows the name belonging to the number above it. Only the number is bound to a column in
    // BindeNebenfelder, so text typed here would not reach the table; the same holds for the
    // article name below.
    ed_kundenname_soko->setReadOnly(true);
    lbl_artikel_soko = MakeLabel(ts_sonderkonditionen, "lbl_artikel_soko", T("Artikelnummer"));
    ed_artikel_soko = MakeEdit(ts_sonderkonditionen, "ed_artikel_soko");
    ed_artikel_soko->setMaxLength(15);
    btn_artikel_soko = MakeButton(ts_sonderkonditionen, "btn_artikel_soko", T("..."));
    ed_artikelname_soko = MakeEdit(ts_sonderkonditionen, "ed_artikelname_soko");
    ed_artikelname_soko->setReadOnly(true);
    lbl_kugruppe = MakeLabel(ts_sonderkonditionen, "lbl_kugruppe", T("Kundengruppe"));
    // Both group combos stay without items in this method, unlike the combos on the country page,
    // whose texts come from fixed lists.
    ed_kugruppe = Named<QComboBox>(ts_sonderkonditionen, "ed_kugruppe");
    lbl_argruppe = MakeLabel(ts_sonderkonditionen, "lbl_argruppe", T("Artikelgruppe"));
    ed_argruppe = Named<QComboBox>(ts_sonderkonditionen, "ed_argruppe");
    // each name on a row of its own under its number: beside it a long name was cut on a 1024 px screen
    g->addWidget(lbl_kunde_soko, 0, 0);
    g->addWidget(ed_kunde_soko, 0, 1);
    g->addWidget(ed_kundenname_soko, 1, 1, 1, 3);
    g->addWidget(lbl_artikel_soko, 2, 0);
    g->addWidget(ed_artikel_soko, 2, 1);
    g->addWidget(btn_artikel_soko, 2, 2);
    g->addWidget(ed_artikelname_soko, 3, 1, 1, 3);
    g->addWidget(lbl_kugruppe, 4, 0);
    g->addWidget(ed_kugruppe, 4, 1, 1, 3);
    g->addWidget(lbl_argruppe, 5, 0);
    g->addWidget(ed_argruppe, 5, 1, 1, 3);
    // All spare width goes to column 3. No widget sits in that column alone, only those spanning
    // columns 1 to 3 reach it, so names and group combos grow with the window while the number
    // edits and the "..." button keep their place.
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    auto* f = new QFormLayout;
    DBEdit19 = Feld(f, ts_sonderkonditionen, "DBEdit19", "Rabatt");
    DBDateEdit1 = Feld(f, ts_sonderkonditionen, "DBDateEdit1", "gültig von");
    DBDateEdit2 = Feld(f, ts_sonderkonditionen, "DBDateEdit2", "bis");
    // The placeholder shows only while the edit is empty. It is a hint at the format and does not
    // restrict what can be typed.
    for (QLineEdit* e : {DBDateEdit1, DBDateEdit2})
        e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    v->addLayout(f);
    // Takes up the spare height at the bottom, so the controls stay together at the top of the
    // page.
    v->addStretch();
}

// Each document page is made in the same steps: a column list, a grid over its query, the display
// rules per field and, except for the till receipts, a row with the preview button. The queries
// are passed on to the grids here, so they have to exist before this method runs.
void Tfrm_kundenstammdaten::BaueHistorie() {
    auto* v = new QVBoxLayout(ts_artikelpositionen);
    pc_historie = Named<QTabWidget>(ts_artikelpositionen, "pc_historie");
    ts_rechnungen = Seite(pc_historie, "ts_rechnungen", "Rechnungen");
    ts_lieferscheine = Seite(pc_historie, "ts_lieferscheine", "Lieferscheine");
    ts_auftraege = Seite(pc_historie, "ts_auftraege", "Aufträge");
    ts_angebote = Seite(pc_historie, "ts_angebote", "Angebote");
    ts_barverkaeufe = Seite(pc_historie, "ts_barverkaeufe", "Shopkasse");
    v->addWidget(pc_historie);

    // A history page: its grid over the statement with the columns and titles, then buttons and legends.
    struct TSpalten {
        // Both lists are filled together and stay parallel: entry i of felder is the field shown
        // in column i of spalten. The grid needs the titles too, the cell display only the field
        // names.
        QList<TDatenGrid::TSpalte> spalten;
        QStringList felder;
    };
    auto spalten = [](std::initializer_list<std::pair<const char*, const char*>> liste) {
        TSpalten s;
        for (const auto& [feld, titel] : liste) {
            s.spalten.append({QString::fromLatin1(feld), T(titel)});
            s.felder << QString::fromLatin1(feld);
        }
        return s;
    };
    // Connects the grid to its query and gives the page its vertical layout, which zeile relies
    // on. The stretch of 1 lets the grid take the spare height, so the row below it stays as low
    // as its content. The cell display is returned as well, because each page still has to tell it
    // which fields are dates, amounts or marks.
    auto grid = [](QWidget* seite, const char* name, TDataSet* ds, const TSpalten& s) {
        auto* g = Named<TDatenGrid>(seite, name);
        g->SetDaten(ds, s.spalten);
        SpaltenNachInhalt(g);
        auto* l = new QVBoxLayout(seite);
        l->addWidget(g, 1);
        return std::make_pair(g, new TZellenDarstellung(g, s.felder));
    };
    // the legends carry on below where the page ends
    auto zeile = [](QWidget* seite, std::initializer_list<QWidget*> widgets) {
        // Created without a parent because addLayout adopts it. With the page as parent it would
        // compete with the vertical layout already installed there.
        auto* h = new TFliessLayout(nullptr, 6);
        for (QWidget* w : widgets)
            h->addWidget(w);
        // The cast is unchecked and expects the QVBoxLayout made by grid, so grid must have run
        // for this page first.
        static_cast<QVBoxLayout*>(seite->layout())->addLayout(h);
    };
    // Sort rule for pages whose first column is the mark M: column 0 gives false, columns 1 and up
    // give true. It goes by position, so M has to stay first in the lists that use it.
    const auto nichtM = [](int spalte) { return spalte != 0; };

    {
        const TSpalten s = spalten({{"M", "M"},
                                    {"Rechnungsdatum", "Datum"},
                                    {"Rechnung_nr", "Rech.Nr."},
                                    {"Rechnungsbetrag", "Re.betrag"},
                                    {"ZahlungsStatus", "Zahlungsstatus"},
                                    {"ZahlungBis", "Zahlung bis"},
                                    {"Periode_re", "Periode"},
                                    {"Hinweis", "Hinweis"},
                                    {"BezahltAm", "Bezahlt am"},
                                    {"Rechnungsbetrag_Bezahlt", "Re.bezahlt "}});
        auto [g, d] = grid(ts_rechnungen, "gr_rechnungen", qry_rechnungen_uebersicht, s);
        // The structured binding makes local names, so the member has to be set separately for the
        // form's other methods to reach the grid.
        gr_rechnungen = g;
        g->SortierenErlaubt = nichtM;
        // Fields are given by name and not by column number, so moving a column in the list above
        // needs no change here. The names must match those in the list.
        d->Datum({QStringLiteral("Rechnungsdatum"), QStringLiteral("ZahlungBis"), QStringLiteral("BezahltAm")});
        d->Betrag({QStringLiteral("Rechnungsbetrag"), QStringLiteral("Rechnungsbetrag_Bezahlt")});
        // The function is kept and asked per row later on, so the picture follows the row's data
        // at that time. The legends below explain the states by the same kZustand constants.
        d->Markierung(QStringLiteral("M"), [this](int row) { return RechnungsBild(row); });
        btn_rechnungvorschau = MakeButton(ts_rechnungen, "btn_rechnungvorschau", T("Rechnung Vorschau"));
        zeile(ts_rechnungen, {btn_rechnungvorschau, Legende(ts_rechnungen, kZustandUeberfaellig, T("Zahlungstermin eine Woche überschritten")),
                              Legende(ts_rechnungen, kZustandUneinbringbar, T("uneinbringbare Rechnung")),
                              Legende(ts_rechnungen, kZustandBezahlt, T("Rechnung bezahlt")),
                              Legende(ts_rechnungen, kZustandTeilBezahlt, T("Rechnung zum Teil bezahlt"))});
    }
    {
        const TSpalten s = spalten({{"M", "M"},
                                    {"Lieferdatum", "Lieferdatum"},
                                    {"Lieferschein_nr", "Lieferschein"},
                                    {"Periode_ls", "Periode LS"},
                                    {"Rechnung_nr", "Rechnung"}});
        auto [g, d] = grid(ts_lieferscheine, "gr_lieferscheine", qry_lieferscheine_uebersicht, s);
        gr_lieferscheine = g;
        g->SortierenErlaubt = nichtM;
        d->Datum({QStringLiteral("Lieferdatum")});
        d->Markierung(QStringLiteral("M"), [this](int row) { return LieferscheinBild(row); });
        btn_lieferscheinvorschau = MakeButton(ts_lieferscheine, "btn_lieferscheinvorschau", T("Liefersch. Vorschau"));
        zeile(ts_lieferscheine,
              {btn_lieferscheinvorschau, Legende(ts_lieferscheine, kZustandVerrechnet, T("Lieferschein wurde bereits verrechnet"))});
    }
    {
        const TSpalten s = spalten({{"M", "M"}, {"Auftragsdatum", "Auftragsdatum"}, {"Auftrag_nr", "Auftrag"}, {"Periode_au", "Periode"}});
        auto [g, d] = grid(ts_auftraege, "gr_auftraege", qry_auftraege_uebersicht, s);
        gr_auftraege = g;
        g->SortierenErlaubt = nichtM;
        d->Datum({QStringLiteral("Auftragsdatum")});
        // Orders keep the mark column but pass an empty function, so no picture is chosen for
        // them. That is also why the row below holds only the button and no legend.
        d->Markierung(QStringLiteral("M"), {});
        btn_auftragvorschau = MakeButton(ts_auftraege, "btn_auftragvorschau", T("Auftrag Vorschau"));
        zeile(ts_auftraege, {btn_auftragvorschau});
    }
    {
        // Offers have no mark column, so the date is column 0. The rule nichtM is left off here,
        // because it would refuse sorting by that date.
        const TSpalten s = spalten(
            {{"Angebotsdatum", "Angebotsdatum"}, {"Angebot_nr", "Angebot"}, {"Angebotstitel", "Titel"}, {"Periode_an", "Periode"}});
        auto [g, d] = grid(ts_angebote, "gr_angebote", qry_angebote_uebersicht, s);
        gr_angebote = g;
        d->Datum({QStringLiteral("Angebotsdatum")});
        btn_angebotvorschau = MakeButton(ts_angebote, "btn_angebotvorschau", T("Angebot Vorschau"));
        zeile(ts_angebote, {btn_angebotvorschau});
    }
    {
        const TSpalten s = spalten(
            {{"Barverkauf_nr", "BON-Nr."}, {"Erfassung", "Erfassung"}, {"ArtZahlung", "Zahlungsart"}, {"BarBetragGesamt", "Betrag"}});
        auto [g, d] = grid(ts_barverkaeufe, "gr_tagesabrechnung_details", qry_shopkasse, s);
        gr_tagesabrechnung_details = g;
        // Column 2 is ArtZahlung in the list above, so the number must follow if the columns are
        // reordered. Unlike nichtM, this rule tells the user why the click has no effect.
        g->SortierenErlaubt = [](int spalte) {
            if (spalte != 2)
                return true;
            ShowMessage(QStringLiteral("nach dieser Kolumne kann nicht sortiert werden!"));
            return false;
        };
        // The receipts are shown with date and time, while the date columns of the other pages use
        // Datum.
        d->DatumZeit({QStringLiteral("Erfassung")});
        d->Betrag({QStringLiteral("BarBetragGesamt")});
    }
}

// Creates one binding per table and ties each control to a column. The controls must already
// exist, so the page-building methods have to run first. The strings are column names of the
// table, which can differ from the control's name or caption.
void Tfrm_kundenstammdaten::BindeNebenfelder() {
    m_gruppenFelder = new TFeldBindung(tbl_kundengruppen, this);
    m_gruppenFelder->Ganzzahl(ed_gruppe, QStringLiteral("Kundengruppe"));
    m_gruppenFelder->Text(ed_namegruppe, QStringLiteral("Name_KG"));

    m_landFelder = new TFeldBindung(tbl_laender, this);
    m_landFelder->Ganzzahl(ed_land, QStringLiteral("Land"));
    m_landFelder->Text(DBEdit14, QStringLiteral("Name_LA"));
    m_landFelder->Text(DBEdit15, QStringLiteral("Waehrung"));
    // The rate is bound as a decimal number, since values such as 1,5747 would not fit the
    // whole-number binding used for the country number.
    m_landFelder->Zahl(DBEdit16, QStringLiteral("Umrechnung"));
    m_landFelder->Text(DBEdit17, QStringLiteral("Kennung"));
    m_landFelder->Auswahl(cb_rappenrundung, QStringLiteral("RappenRundung"));
    m_landFelder->Auswahl(cb_landtyp, QStringLiteral("LandTyp"));

    // The two name edits and the radio group of this page are left out: they are no columns of
    // this binding. The customer group is picked from a combo here, while on the group page it is
    // typed as the record's own number.
    m_sokoFelder = new TFeldBindung(tbl_sonderkonditionen, this);
    m_sokoFelder->Ganzzahl(ed_kunde_soko, QStringLiteral("Kunde"));
    m_sokoFelder->Text(ed_artikel_soko, QStringLiteral("Artikel"));
    m_sokoFelder->Auswahl(ed_kugruppe, QStringLiteral("Kundengruppe"));
    m_sokoFelder->Auswahl(ed_argruppe, QStringLiteral("Artikelgruppe"));
    m_sokoFelder->Zahl(DBEdit19, QStringLiteral("Rabatt"));
    m_sokoFelder->Datum(DBDateEdit1, QStringLiteral("VonDatum"));
    m_sokoFelder->Datum(DBDateEdit2, QStringLiteral("BisDatum"));
}
