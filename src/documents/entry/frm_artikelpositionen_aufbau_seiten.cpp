// Construction of what the invoice, order, offer and purchase-order pages add to the shared skeleton: the
// controls the frame's methods reach. The pages' own commands come with their own parts; until then they
// say that they are not available yet (TBelegSeite::KopfOk, Speichern).
#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/sqlwindowmodel.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/richtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Creates a named child widget that its parent owns. The name is used for searching with findChild
// and for the stored properties.
template <class W>
W* Neu(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Searches the whole tree below the tab widget and yields null if no widget has that name. The
// callers use the result directly, so the shared skeleton must have created the page under exactly
// this name.
QWidget* Tab(QTabWidget* pc, const char* name) { return pc->findChild<QWidget*>(QLatin1String(name)); }

// Returns the page's column layout and creates it on first use, so repeated calls for one page
// keep adding to the same column. A page must have either no layout or a QVBoxLayout, because Qt
// does not install a second layout on a widget.
QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}

// Such a field carries a value without being placed in a layout. It is hidden explicitly, because
// a child without a layout would otherwise appear in the corner of its parent as soon as that is
// shown.
QLineEdit* Versteckt(QWidget* parent, const char* name) {
    QLineEdit* e = Neu<QLineEdit>(parent, name);
    e->hide();
    return e;
}
} // namespace

// Adds the invoice page's own controls to the finished skeleton: payment slip, overview filter,
// collective invoicing, settings and extra functions. The casts without a check rely on the footer
// having a column layout and on the caption page having the grid from BaueUebersetzung, so both
// must be built before.
void Tfrm_artikelpositionen::BaueRechnungsseite() {
    TBelegSeite& s = Seite(baRechnung);
    // Payment slip of the entry page.
    auto* fuss = static_cast<QVBoxLayout*>(s.pnl_fuss->layout());
    auto* zahlschein = new QHBoxLayout;
    lbl_zahlschein_re = MakeLabel(s.pnl_fuss, "lbl_zahlschein_re", QStringLiteral("Zahlschein "));
    sw_zahlschein_re = Neu<QCheckBox>(s.pnl_fuss, "sw_zahlschein_re");
    zahlschein->addWidget(lbl_zahlschein_re);
    zahlschein->addWidget(sw_zahlschein_re);
    zahlschein->addStretch(1);
    // Position 0 puts the payment-slip row above everything the footer already holds.
    fuss->insertLayout(0, zahlschein);

    // Overview filter.
    auto* uebersicht = Spalte(Tab(s.pc, "ts_uebersicht_re"));
    auto* filter = new QHBoxLayout;
    // Both combo boxes start as children of the tab widget. Adding the filter row to the page's
    // layout moves them to that page.
    cb_jahr_re = Neu<QComboBox>(s.pc, "cb_jahr_re");
    cb_monat_re = Neu<QComboBox>(s.pc, "cb_monat_re");
    // The entry for all months takes index 0, so the index of every other entry equals its month
    // number: index 3 is March.
    cb_monat_re->addItem(QStringLiteral("Alle Monate"));
    for (int m = 1; m <= 12; ++m)
        cb_monat_re->addItem(QLocale(QLocale::German).monthName(m));
    filter->addWidget(cb_jahr_re);
    filter->addWidget(cb_monat_re);
    filter->addStretch(1);
    uebersicht->addLayout(filter);
    // The stretch keeps the filter at the top of the otherwise empty page.
    uebersicht->addStretch(1);

    // Collective invoicing: start and repeat.
    QWidget* sammel = Tab(s.pc, "ts_sammelfaktura");
    ts_sammelfaktura = sammel;
    pc_faktura_entscheid = Neu<QTabWidget>(sammel, "pc_faktura_entscheid");
    Spalte(sammel)->addWidget(pc_faktura_entscheid);
    ts_faktura_starten = Neu<QWidget>(pc_faktura_entscheid, "ts_faktura_starten");
    ts_faktura_wiederholung = Neu<QWidget>(pc_faktura_entscheid, "ts_faktura_wiederholung");
    pc_faktura_entscheid->addTab(ts_faktura_starten, QStringLiteral("Sammelfaktura starten"));
    pc_faktura_entscheid->addTab(ts_faktura_wiederholung, QStringLiteral("Faktura wiederholen"));
    auto* start = new QFormLayout(ts_faktura_starten);
    ed_datum_re_sa = Neu<QLineEdit>(ts_faktura_starten, "ed_datum_re_sa");
    ed_datum_valuta_sa = Neu<QLineEdit>(ts_faktura_starten, "ed_datum_valuta_sa");
    // The order of the captions fixes the item index: 0 stands for all delivery dates, 1 for the
    // range given in the two date fields below.
    rg_datumsfilter_sa = new TRadioGroup(QStringLiteral("Lieferdatum"), {QStringLiteral("alle"), QStringLiteral("von - bis")},
                                         ts_faktura_starten);
    rg_datumsfilter_sa->setObjectName(QStringLiteral("rg_datumsfilter_sa"));
    ed_vondatum_sa = Neu<QLineEdit>(ts_faktura_starten, "ed_vondatum_sa");
    ed_bisdatum_sa = Neu<QLineEdit>(ts_faktura_starten, "ed_bisdatum_sa");
    // Here too the index carries the choice: 0 for all customers, 1 for the single one entered
    // under Kunde.
    rg_kundenauswahl_sa = new TRadioGroup(QStringLiteral("Kunden"), {QStringLiteral("alle Kunden"), QStringLiteral("ein Kunde")},
                                          ts_faktura_starten);
    rg_kundenauswahl_sa->setObjectName(QStringLiteral("rg_kundenauswahl_sa"));
    ed_kunde_sa = Neu<QLineEdit>(ts_faktura_starten, "ed_kunde_sa");
    sw_sicherung_sa = MakeCheck(ts_faktura_starten, "sw_sicherung_sa", QStringLiteral("Datensicherung erstellen"));
    btn_probefaktura = MakeButton(ts_faktura_starten, "btn_probefaktura", QStringLiteral("Probefaktura"));
    btn_faktura_starten = MakeButton(ts_faktura_starten, "btn_faktura_starten", QStringLiteral("F a k t u r a      s t a r t e n"));
    start->addRow(QStringLiteral("Rechnungsdatum"), ed_datum_re_sa);
    start->addRow(QStringLiteral("Valutadatum"), ed_datum_valuta_sa);
    start->addRow(rg_datumsfilter_sa);
    start->addRow(QStringLiteral("von"), ed_vondatum_sa);
    start->addRow(QStringLiteral("bis"), ed_bisdatum_sa);
    start->addRow(rg_kundenauswahl_sa);
    start->addRow(QStringLiteral("Kunde"), ed_kunde_sa);
    start->addRow(sw_sicherung_sa);
    // The trial run takes the label side of the form row and the real run the field side, so the
    // two buttons stand next to each other.
    start->addRow(btn_probefaktura, btn_faktura_starten);
    auto* wiederholung = new QFormLayout(ts_faktura_wiederholung);
    ed_periode_sa_w = Neu<QLineEdit>(ts_faktura_wiederholung, "ed_periode_sa_w");
    ed_vonrechnung_sa = Neu<QLineEdit>(ts_faktura_wiederholung, "ed_vonrechnung_sa");
    ed_bisrechnung_sa = Neu<QLineEdit>(ts_faktura_wiederholung, "ed_bisrechnung_sa");
    wiederholung->addRow(QStringLiteral("Periode"), ed_periode_sa_w);
    wiederholung->addRow(QStringLiteral("von Rechnung"), ed_vonrechnung_sa);
    wiederholung->addRow(QStringLiteral("bis Rechnung"), ed_bisrechnung_sa);

    // Settings: payment slip, PDF and XML archive.
    QWidget* einstellungen = Tab(s.pc, "ts_einstellungen_re");
    auto* box = new QGroupBox(QStringLiteral("Zahlschein und Ablage"), einstellungen);
    auto* form = new QFormLayout(box);
    // The object names of this box are written out again in the list that BaueSpeicher adds to
    // fs_rechnung. A control renamed only here would no longer be stored.
    cb_zahlschein_aktivieren = MakeCheck(box, "cb_zahlschein_aktivieren", QStringLiteral("Zahlscheindruck aktivieren"));
    cb_zahlschein_einmalkunde_re = MakeCheck(box, "cb_zahlschein_einmalkunde_re",
                                             QStringLiteral("Option Zahlschein drucken bei Einmalkunde immer eingeschaltet"));
    cb_wartefenster_zahlschein_ls = MakeCheck(box, "cb_wartefenster_zahlschein_ls", QStringLiteral("vor dem Zahlscheindruck fragen"));
    cb_drucker_zs = Neu<QComboBox>(box, "cb_drucker_zs");
    cb_papier_zs = Neu<QComboBox>(box, "cb_papier_zs");
    cb_zufuhr_zs = Neu<QComboBox>(box, "cb_zufuhr_zs");
    // As with the page printers, an editable box can show a stored name that its list does not
    // contain.
    for (QComboBox* c : {cb_drucker_zs, cb_papier_zs, cb_zufuhr_zs})
        c->setEditable(true);
    ed_anzahl_zs = Neu<QSpinBox>(box, "ed_anzahl_zs");
    // No start value is set. The lower limit lifts the spin box from its initial 0 to 1, so one
    // payment slip is the default, against two copies for the page's documents.
    ed_anzahl_zs->setRange(1, 10);
    cb_rechnung_als_pdf_sa = MakeCheck(box, "cb_rechnung_als_pdf_sa", QStringLiteral("Rechnungen als PDF ablegen"));
    ed_pdf_ablage_faktura = Neu<QLineEdit>(box, "ed_pdf_ablage_faktura");
    ed_xml_ablage_faktura = Neu<QLineEdit>(box, "ed_xml_ablage_faktura");
    form->addRow(cb_zahlschein_aktivieren);
    form->addRow(cb_zahlschein_einmalkunde_re);
    form->addRow(cb_wartefenster_zahlschein_ls);
    form->addRow(QStringLiteral("Zahlschein Drucker"), cb_drucker_zs);
    form->addRow(QStringLiteral("Papier"), cb_papier_zs);
    form->addRow(QStringLiteral("Zufuhr"), cb_zufuhr_zs);
    form->addRow(QStringLiteral("Anzahl"), ed_anzahl_zs);
    form->addRow(cb_rechnung_als_pdf_sa);
    form->addRow(QStringLiteral("PDF-Ablage"), ed_pdf_ablage_faktura);
    form->addRow(QStringLiteral("XML-Ablage"), ed_xml_ablage_faktura);
    // Index 1 makes this the second item of the column. On a page filled by
    // BaueDruckerEinstellungen that is between the printer box and the tabs with the proposed
    // texts.
    Spalte(einstellungen)->insertWidget(1, box);
    ts_spezifikationen_re = Tab(s.pc, "ts_spezifikationen_re");
    // The texts that serve every language sit with the invoice's captions.
    auto* ohneSprache = new QFormLayout;
    // Neither this field nor the next is kept in a member, so other code can reach them only by
    // their object names.
    auto* bau = Neu<QLineEdit>(ts_uebersetzung_rechnung, "ed_bauleistungstext");
    auto* drittland = Neu<QPlainTextEdit>(ts_uebersetzung_rechnung, "me_drittland");
    ohneSprache->addRow(QStringLiteral("Bauleistung"), bau);
    ohneSprache->addRow(QStringLiteral("Drittland"), drittland);
    // Row 1000 is far below the rows that BaueUebersetzung fills from 0 upwards, so the block
    // stays at the end however many captions are added. It spans the label and the field column.
    static_cast<QGridLayout*>(ts_uebersetzung_rechnung->layout())->addLayout(ohneSprache, 1000, 0, 1, 2);

    QWidget* zusatz = Tab(s.pc, "ts_zusatzfunktionen");
    btn_rzl_export = MakeButton(zusatz, "btn_rzl_export", QStringLiteral("RZL-Export"));
    // Spalte creates the layout here if the page has none, and the following call finds the same
    // one again, so the stretch ends up under the button.
    Spalte(zusatz)->addWidget(btn_rzl_export);
    Spalte(zusatz)->addStretch(1);
}

// Adds the order page's own controls: the choice of what happens on saving, header fields that
// stay hidden, and a separate delivery address for one-time customers. The footer must already
// have a column layout and the one-time customer panel a form layout.
void Tfrm_artikelpositionen::BaueAuftragsseite() {
    TBelegSeite& s = Seite(baAuftrag);
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut. Index
    // 0 saves and prints, index 1 only saves.
    rg_auswahl_au = new TRadioGroup(QString(), {QStringLiteral("Speichern && Drucken"), QStringLiteral("nur speichern")}, s.pnl_fuss);
    rg_auswahl_au->setObjectName(QStringLiteral("rg_auswahl_au"));
    rg_auswahl_au->SetItemIndex(0);
    static_cast<QVBoxLayout*>(s.pnl_fuss->layout())->insertWidget(0, rg_auswahl_au);
    ed_lsperiode = Versteckt(s.pnl_kopf, "ed_lsperiode");
    ed_lsnummer = Versteckt(s.pnl_kopf, "ed_lsnummer");
    ed_hinweis_ls = Versteckt(s.pnl_kopf, "ed_hinweis_ls");
    // Versteckt makes line edits only, so this date field is created and hidden separately.
    ed_datum_ls_m = Neu<QDateEdit>(s.pnl_kopf, "ed_datum_ls_m");
    ed_datum_ls_m->hide();
    me_lieferadresse_au = Neu<QPlainTextEdit>(s.pnl_einmalkunde, "me_lieferadresse_au");
    me_lieferadresse_au->setMaximumHeight(70);
    // Rows count from 0, so the address becomes the fifth row. With fewer than four rows in the
    // form Qt appends it at the end.
    static_cast<QFormLayout*>(s.pnl_einmalkunde->layout())->insertRow(4, QStringLiteral("Lieferadresse falls \nungleich oben"),
                                                                       me_lieferadresse_au);
    BaueAuftragsErfassung();
}

// Adds the offer page's titles, the totals line under the position grid, and the tabs for text
// blocks and overview. The header must have a grid layout, and the position grid must stand in a
// column layout.
void Tfrm_artikelpositionen::BaueAngebotsseite() {
    TBelegSeite& s = Seite(baAngebot);
    auto* kopf = static_cast<QGridLayout*>(s.pnl_kopf->layout());
    ed_angebotstitel = Neu<QLineEdit>(s.pnl_kopf, "ed_angebotstitel");
    ed_vorlagentitel = Neu<QLineEdit>(s.pnl_kopf, "ed_vorlagentitel");
    // Rows 5 and 6 of the header grid are used here and must be left free by the skeleton. The
    // title fields span columns 1 to 3.
    kopf->addWidget(new QLabel(QStringLiteral("Angebotstitel"), s.pnl_kopf), 5, 0);
    kopf->addWidget(ed_angebotstitel, 5, 1, 1, 3);
    kopf->addWidget(new QLabel(QStringLiteral("Vorlage"), s.pnl_kopf), 6, 0);
    kopf->addWidget(ed_vorlagentitel, 6, 1, 1, 3);
    // One-time customers have their own panel, so the title gets a second field there, apart from
    // the one in the header.
    ed_angebotstitel_eku = Neu<QLineEdit>(s.pnl_einmalkunde, "ed_angebotstitel_eku");
    static_cast<QFormLayout*>(s.pnl_einmalkunde->layout())->insertRow(4, QStringLiteral("Angebotstitel"), ed_angebotstitel_eku);

    auto* summen = new QHBoxLayout;
    summen->addStretch(1);
    // The labels need the grid's container as their parent, since the row that holds them is
    // inserted into the container's layout.
    lbl_gesamtnetto = MakeLabel(s.gr_artikelpositionen->parentWidget(), "lbl_gesamtnetto", QStringLiteral("0,00"));
    lbl_gewinnspanne = MakeLabel(s.gr_artikelpositionen->parentWidget(), "lbl_gewinnspanne", QStringLiteral("0,00"));
    summen->addWidget(lbl_gesamtnetto);
    summen->addWidget(lbl_gewinnspanne);
    auto* spalte = static_cast<QVBoxLayout*>(s.gr_artikelpositionen->parentWidget()->layout());
    // The totals go directly under the grid: if the grid is item 2, they become item 3. This works
    // only while the grid is a direct item of this column, as indexOf gives -1 otherwise and the
    // row would move to the top.
    spalte->insertLayout(spalte->indexOf(s.gr_artikelpositionen) + 1, summen);

    // The text blocks with their rich-text editor, the templates and the overview.
    BaueTextbausteinTab(Tab(s.pc, "ts_textbausteine"));
    BaueAngebotsUebersicht(Tab(s.pc, "ts_uebersicht_an"));
    // The connections need the overview's widgets, so this call must stay after the one that
    // builds them.
    VerbindeAngebotsUebersicht();
    BaueAngebotsErfassung();
}

// Adds the purchase-order page's customer, payment and shipping fields to the header grid and puts
// a grid with the supplier's articles into the entry tab. The query behind that grid must have
// been created before.
void Tfrm_artikelpositionen::BaueBestellseite() {
    TBelegSeite& s = Seite(baBestellung);
    auto* kopf = static_cast<QGridLayout*>(s.pnl_kopf->layout());
    auto* kunde = Neu<QLineEdit>(s.pnl_kopf, "ed_kunde_be");
    kopf->addWidget(new QLabel(QStringLiteral("Kunde"), s.pnl_kopf), 4, 0);
    kopf->addWidget(kunde, 4, 1);
    // Despite its prefix this is a label and not an input field. It starts empty next to the
    // customer number and can be reached by its object name.
    kopf->addWidget(MakeLabel(s.pnl_kopf, "ed_kunde_be_name", QString()), 4, 2, 1, 2);
    ed_zahlungsart = Neu<QLineEdit>(s.pnl_kopf, "ed_zahlungsart");
    ed_versandart = Neu<QLineEdit>(s.pnl_kopf, "ed_versandart");
    // Both fields only display a value; the user cannot type into them.
    for (QLineEdit* e : {ed_zahlungsart, ed_versandart})
        e->setReadOnly(true);
    kopf->addWidget(new QLabel(QStringLiteral("Zahlungsart"), s.pnl_kopf), 5, 0);
    kopf->addWidget(ed_zahlungsart, 5, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Versandart"), s.pnl_kopf), 6, 0);
    kopf->addWidget(ed_versandart, 6, 1);
    btn_bestellvorschlaege = MakeButton(s.pnl_kopf, "btn_bestellvorschlaege", QStringLiteral("Bestellvorschläge"));
    kopf->addWidget(btn_bestellvorschlaege, 6, 4);
    // The supplier's articles at the left of the entry tab.
    auto* split = s.ts_erfassung->findChild<QSplitter*>();
    gr_artikeln_be = Neu<TFensterGrid>(split, "gr_artikeln_be");
    gr_artikeln_be->SetFenster(qry_artikeln_lieferant);
    // Tabbing passes over the article list, and only a click moves the focus into it.
    gr_artikeln_be->setFocusPolicy(Qt::ClickFocus);
    // A widget created with a splitter as its parent is already added at the end. Inserting it
    // again at 0 moves it to the left edge.
    split->insertWidget(0, gr_artikeln_be);
}

// Connects the cancel button of the invoice and purchase-order pages; the other three kinds are
// passed over. It also gives four commands the answer that they are not available yet.
// BaueRechnungsseite and BaueBestellseite must have run, because they create those four buttons.
void Tfrm_artikelpositionen::VerbindeSeiten() {
    for (TBelegSeite& s : m_seiten) {
        if (s.Art == baLieferschein || s.Art == baAuftrag || s.Art == baAngebot)
            continue;
        // The lambda keeps this pointer for as long as the button lives. The page list must
        // therefore not be enlarged, reordered or copied into new storage after this point.
        TBelegSeite* seite = &s;
        connect(s.btn_cancel, &QPushButton::clicked, this, [this, seite] {
            // Positions are cleared before the header data, and the cursor then waits in the
            // customer field for the next document.
            ResetPositionen(seite->Art);
            ResetKopfdaten(seite->Art);
            seite->ed_kunde->setFocus();
        });
    }
    for (QPushButton* b : {btn_rzl_export, btn_probefaktura, btn_faktura_starten, btn_bestellvorschlaege})
        connect(b, &QPushButton::clicked, this, [this] { NichtVerfuegbar(); });
}
