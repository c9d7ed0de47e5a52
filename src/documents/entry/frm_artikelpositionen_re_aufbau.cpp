// Construction of the invoice page: what its entry tab adds to the skeleton of the entry pages (payment
// slip, service period, barcode, freight, preview), the invoice settings on their tabs, and the connections.
#include "documents/entry/frm_artikelpositionen_re.h"

#include "core/errors.h"
#include "core/ui/controls.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/druckerwahlfeld.h"
#include "documents/rules/erfassungstabelle.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/belegtexte.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Builds the invoice page on top of the shared entry page: kRechnung tells the skeleton its names,
// buttons and tabs, and Aufbauen then hangs the invoice's own widgets into the panels the skeleton
// left in `s`. The order matters, because the settings are built on tabs and pages that earlier
// steps created, and VerbindeFelder comes after them so that the widgets it wires exist. Settings
// reach the form storage as entries in StoredProps. VerbindeTabelle stands apart from this run and
// adds the navigator once the position table can be bound.
const TSeitenDef kRechnung{
    .Art = baRechnung,
    .Name = "Rechnung",
    .Suffix = "re",
    .Titel = "RECHNUNG ERFASSEN",
    .Kontext = akRechnung,
    .EmpfaengerKontext = akRechnungEmpfaenger,
    .Knopf = "btn_rechnung",
    .KnopfText = "Rechnung",
    .Reiter = "pc_rechnungen",
    .Drucken = "btn_rechnungdrucken",
    .Mailen = "btn_rechnung_mailen",
    .Speicher = "fs_rechnung",
    .Recht = brRE_Erfassung,
    .Tabs = {{"ts_rechnung", "Einzelrechnung erfassen"}, {"ts_uebersicht_re", "Übersicht"}, {"ts_sammelfaktura", "Sammelfaktura"},
             {"ts_einstellungen_re", "Einstellungen"}, {"ts_spezifikationen_re", "Spezifikationen"},
             {"ts_email_re", "Email Einstellungen"}, {"ts_uebersetzung_r", "Übersetzung"}, {"ts_zusatzfunktionen", "Zusatzfunktionen"}},
    .Uebersetzung = "ts_uebersetzung_r",
    .Textseite = "re",
};

// Gives the vertical layout of a tab, creating it on first use, so several builders can append to
// one tab without knowing which of them comes first. The widget must have no layout yet or a
// vertical one: Qt does not install a second layout on a widget that has one.
QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}
} // namespace

// Hands only the page definition to the base. The widget pointers stay null until Aufbauen has
// run, so nothing may touch them before that.
TRechnungsSeite::TRechnungsSeite(Tfrm_artikelpositionen& rahmen) : TErfassungsSeite(rahmen, kRechnung) {}

// Splits the translation tab into two pages and returns the invoice's page as the surface for its
// captions. It has to run before BaueEinstellungen, which casts the layout of
// ts_uebersetzung_rechnung to a grid and adds rows there. The tab must arrive without a layout,
// since one is set on it here.
QWidget* TRechnungsSeite::UebersetzungsFlaeche(QWidget* tab) {
    // The invoice's captions and those of the dunning letter have a tab each.
    auto* layout = new QVBoxLayout(tab);
    pc_uebersetzung_re = Named<QTabWidget>(tab, "pc_uebersetzung_re");
    layout->addWidget(pc_uebersetzung_re);
    ts_uebersetzung_rechnung = Named<QWidget>(pc_uebersetzung_re, "ts_uebersetzung_rechnung");
    pc_uebersetzung_re->addTab(ts_uebersetzung_rechnung, QStringLiteral("Rechnung"));
    // The dunning page has no member here; other code can reach it only through its object name or
    // its place in pc_uebersetzung_re.
    pc_uebersetzung_re->addTab(Named<QWidget>(pc_uebersetzung_re, "ts_mahnung"), QStringLiteral("Mahnung"));
    return ts_uebersetzung_rechnung;
}

// Runs once the frame exists and builds the page from top to bottom. The base call must come
// first, because it fills `s` with the panels, fields and storage that the rest of the method uses
// without a null check.
void TRechnungsSeite::Aufbauen() {
    TErfassungsSeite::Aufbauen();
    // The skeleton's common controls come back to this page through these callbacks. The sender is
    // passed on so that the save handler can tell which button asked for it.
    s.KopfOk = [this] { btn_kopfok_stammkunde_reClick(); };
    s.Speichern = [this](QObject* sender) { btn_rechnungdruckenClick(sender); };
    s.ArtikelExit = [this] { ed_artikel_reExit(); };
    s.MengeExit = [this] { ed_menge_reExit(); };
    // Payment slip of the entry page.
    auto* fuss = static_cast<QVBoxLayout*>(s.pnl_fuss->layout());
    auto* zahlschein = new QHBoxLayout;
    lbl_zahlschein_re = MakeLabel(s.pnl_fuss, "lbl_zahlschein_re", QStringLiteral("Zahlschein "));
    sw_zahlschein_re = Named<QCheckBox>(s.pnl_fuss, "sw_zahlschein_re");
    zahlschein->addWidget(lbl_zahlschein_re);
    zahlschein->addWidget(sw_zahlschein_re);
    zahlschein->addStretch(1);
    // Index 0 puts the payment slip above what the skeleton already has in the footer, and the
    // service period goes in at index 1 below it. The row with head text, closing text and preview
    // is appended at the very end instead.
    fuss->insertLayout(0, zahlschein);
    // The skeleton gets the same check box, not a second one, so code working through `s` and code
    // using the member see one state.
    s.sw_zahlschein = sw_zahlschein_re;
    // Must run before the box "Rechnung" and BaueExportEinstellungen below: it sets
    // ts_spezifikationen_re, which both use as parent and as column.
    BaueEinstellungen();

    // Footer: service period, the hidden texts of this invoice; the article master and list.
    auto* lzr = new QHBoxLayout;
    ed_leistungszeitraum = MakeEdit(s.pnl_fuss, "ed_leistungszeitraum");
    auto* lzrKnopf = MakeButton(s.pnl_fuss, "btn_leistungszeitraum_re", QStringLiteral("..."));
    lzr->addWidget(MakeLabel(s.pnl_fuss, "lbl_lzr_re", QStringLiteral("Leistungszeitraum")));
    lzr->addWidget(ed_leistungszeitraum, 1);
    lzr->addWidget(lzrKnopf);
    fuss->insertLayout(1, lzr);
    // Both text edits hold formatted text without showing it. They are in no layout, so without
    // hide() they would appear in the corner of the footer as soon as the panel is shown.
    re_kopftext_re = new QTextEdit(s.pnl_fuss);
    re_kopftext_re->setObjectName(QStringLiteral("re_kopftext_re"));
    re_kopftext_re->hide();
    re_fusstext_re = new QTextEdit(s.pnl_fuss);
    re_fusstext_re->setObjectName(QStringLiteral("re_fusstext_re"));
    re_fusstext_re->hide();
    // Head and closing text of this invoice, beside the preview.
    btn_kopftext_re = MakeButton(s.pnl_fuss, "btn_kopftext_re", QStringLiteral("Kopf"));
    btn_fusstext_re = MakeButton(s.pnl_fuss, "btn_fusstext_re", QStringLiteral("Abschl."));

    // Settings of the invoice: stock, PDF and FatturaPA ("Spezifikationen").
    auto* box = new QGroupBox(QStringLiteral("Rechnung"), ts_spezifikationen_re);
    auto* form = new QFormLayout(box);
    cb_lagerabbuchen = MakeCheck(box, "cb_lagerabbuchen", QStringLiteral("Lagerbestand bei Rechnung abbuchen"), true);
    cb_pdf_bei_wiederholungsdruck = MakeCheck(box, "cb_pdf_bei_wiederholungsdruck", QStringLiteral("PDF bei Wiederholungsdruck erzeugen "));
    cb_fatturapa = MakeCheck(box, "cb_fatturapa", QStringLiteral("Fattura PA bei Rechnungserstellung automatisch erstellen"));
    cb_base64rechnung = MakeCheck(box, "cb_base64rechnung", QStringLiteral("Base64 Rechnung aus PDF erstellen und anhängen"));
    form->addRow(cb_lagerabbuchen);
    form->addRow(cb_pdf_bei_wiederholungsdruck);
    form->addRow(cb_fatturapa);
    form->addRow(cb_base64rechnung);
    Spalte(ts_spezifikationen_re)->addWidget(box);
    // Goes after the box above, so that the tab reads stock and PDF first, then the e-invoice
    // boxes, and ends with the stretch that BaueExportEinstellungen adds.
    BaueExportEinstellungen();

    s.ed_kunde_name->setText(QStringLiteral("kein Kunde angeführt"));
    s.ed_rechnungsempfaenger_name->setText(QStringLiteral("kein Rechnungsempf. angeführt"));

    // Below the position fields: "+ Position", barcode, freight, extra text, article master and list.
    auto* positionen = static_cast<QGridLayout*>(s.pnl_details->layout());
    auto* knoepfe = new QHBoxLayout;
    btn_plus_re = MakeButton(s.pnl_details, "btn_plus_re", QStringLiteral("+ Position"));
    ed_barcode_re = MakeEdit(s.pnl_details, "ed_barcode_re");
    ed_barcode_re->setPlaceholderText(QStringLiteral("Barcode"));
    btn_fracht = MakeButton(s.pnl_details, "btn_fracht", QStringLiteral("Fracht"));
    btn_zusatz_re = MakeButton(s.pnl_details, "btn_zusatz_re", QStringLiteral("Zusatztext"));
    btn_artikelstamm_re = MakeButton(s.pnl_details, "btn_artikelstamm_re", QStringLiteral("ArSt"));
    btn_artikelliste_re = MakeButton(s.pnl_details, "btn_artikelliste_re", QStringLiteral("ArLi"));
    knoepfe->addWidget(btn_plus_re);
    knoepfe->addWidget(ed_barcode_re);
    knoepfe->addWidget(btn_fracht);
    knoepfe->addStretch(1);
    // Barcode and freight are already in the row, left of the stretch, so the loop only changes
    // their focus policy. The other three are also added here and land on the right: "+ Position",
    // barcode, "Fracht", gap, "Zusatztext", "ArSt", "ArLi".
    for (QWidget* w : std::initializer_list<QWidget*>{ed_barcode_re, btn_fracht, btn_zusatz_re, btn_artikelstamm_re, btn_artikelliste_re}) {
        w->setFocusPolicy(Qt::ClickFocus);  // Tab walks the position fields and "+ Position" only
        if (w != ed_barcode_re && w != btn_fracht)
            knoepfe->addWidget(w);
    }
    // The row spans as many columns as the grid has at this moment; columns added to the grid
    // later would not be covered.
    positionen->addLayout(knoepfe, 2, 0, 1, positionen->columnCount());
    btn_re_vorschau = MakeButton(s.pnl_fuss, "btn_re_vorschau", QStringLiteral("Vorschau"));
    auto* texte = new QHBoxLayout;
    for (QPushButton* b : {btn_kopftext_re, btn_fusstext_re, btn_re_vorschau}) {
        b->setFocusPolicy(Qt::ClickFocus);
        texte->addWidget(b);
    }
    texte->addStretch(1);
    fuss->addLayout(texte);

    // Help of the header.
    btn_help_re = MakeButton(s.pnl_kopf, "btn_help_re", QStringLiteral("?"));
    btn_help_re->setFocusPolicy(Qt::ClickFocus);
    auto* kopf = static_cast<QGridLayout*>(s.pnl_kopf->layout());
    // Columns count from 0, so columnCount() is the first free one: with four columns, 0 to 3, the
    // help button goes into column 4, right of everything in the header.
    kopf->addWidget(btn_help_re, 0, kopf->columnCount());

    // The keyboard's way through an invoice: article, name, quantity, price, discount, text, purchase price, "+".
    QWidget* weg[] = {s.ed_artikel, s.ed_artikel_name, s.ed_menge, s.ed_einzelpreis, s.ed_rabatt, s.ed_text, s.ed_einkaufspreis,
                      btn_plus_re, s.ed_periode, s.btn_drucken};
    // setTabOrder links only two widgets at a time, so the ten entries need nine calls, made from
    // front to back. A new stop belongs into the array at its place. The article field's focus
    // handler later narrows this path through DisablePositionTabStops.
    for (std::size_t i = 1; i < std::size(weg); ++i)
        QWidget::setTabOrder(weg[i - 1], weg[i]);

    // Sheet "Zusatzfunktionen": what the freight line adds.
    QWidget* zusatz = Tab("ts_zusatzfunktionen");
    auto* fracht = new QGroupBox(QStringLiteral("Fracht- ,Versandkosten berechnen"), zusatz);
    auto* frachtForm = new QFormLayout(fracht);
    ed_artikelversand = MakeEdit(fracht, "ed_artikelversand");
    ed_versandprozent = new QDoubleSpinBox(fracht);
    ed_versandprozent->setObjectName(QStringLiteral("ed_versandprozent"));
    ed_versandprozent->setRange(0, 100);
    ed_versandprozent->setSingleStep(0.5);
    // One decimal is kept, so a finer value is rounded when it is set: 2.27 becomes 2.3. Values
    // outside 0 to 100 are pulled to the nearer limit.
    ed_versandprozent->setDecimals(1);
    frachtForm->addRow(QStringLiteral("Versandartikelnummer"), ed_artikelversand);
    frachtForm->addRow(QStringLiteral("Prozent Versandkosten"), ed_versandprozent);
    // The layout is there because BaueExportEinstellungen has already put the RZL box into this
    // tab through Spalte. The freight box therefore stands below it, and the stretch after it
    // keeps both at the top.
    zusatz->layout()->addWidget(fracht);
    Spalte(zusatz)->addStretch(1);

    // Each entry is an object name and a Qt property joined by a dot. Renaming a widget without
    // changing its entry here breaks the link between the two, and a setting not listed is not
    // handed to the storage by this page.
    s.storage->StoredProps << QStringLiteral("cb_drucker_zs.currentText") << QStringLiteral("cb_papier_zs.currentText")
                           << QStringLiteral("cb_zufuhr_zs.currentText") << QStringLiteral("ed_anzahl_zs.value")
                           << QStringLiteral("cb_zahlschein_aktivieren.checked") << QStringLiteral("cb_zahlschein_einmalkunde_re.checked")
                           << QStringLiteral("cb_wartefenster_zahlschein_ls.checked") << QStringLiteral("cb_rechnung_als_pdf_sa.checked")
                           << QStringLiteral("ed_pdf_ablage_faktura.text") << QStringLiteral("ed_xml_ablage_faktura.text");
    // The keys of the texts without a language come from BelegTextSchluessel, as do those of the
    // export fields, so that the spelling of a key is decided in one place.
    for (const QString& basis : BelegTexteOhneSprache())
        s.storage->StoredProps << BelegTextSchluessel(basis);
    s.storage->StoredProps << QStringLiteral("cb_lagerabbuchen.checked") << QStringLiteral("cb_pdf_bei_wiederholungsdruck.checked")
                           << QStringLiteral("cb_fatturapa.checked") << QStringLiteral("cb_base64rechnung.checked")
                           << QStringLiteral("ed_artikelversand.text") << QStringLiteral("ed_versandprozent.value");
    // Last of the large steps, because it connects buttons from all the builders above. A connect
    // on a pointer that is still null only prints a warning, and the button would then do nothing.
    VerbindeFelder();
    // The button is a local variable without a member, so it has to be connected here and not in
    // VerbindeFelder.
    connect(lzrKnopf, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::ed_leistungszeitraumButtonClick));
}

// Fills the settings tab and, beyond that, the language-free texts on the invoice's translation
// page. It needs the skeleton's tabs and the page from UebersetzungsFlaeche, and leaves
// ts_spezifikationen_re set for its caller.
void TRechnungsSeite::BaueEinstellungen() {
    // Payment slip, PDF and XML archive.
    QWidget* einstellungen = Tab("ts_einstellungen_re");
    auto* box = new QGroupBox(QStringLiteral("Zahlschein und Ablage"), einstellungen);
    auto* form = new QFormLayout(box);
    cb_zahlschein_aktivieren = MakeCheck(box, "cb_zahlschein_aktivieren", QStringLiteral("Zahlscheindruck aktivieren"));
    cb_zahlschein_einmalkunde_re = MakeCheck(box, "cb_zahlschein_einmalkunde_re",
                                             QStringLiteral("Option Zahlschein drucken bei Einmalkunde immer eingeschaltet"));
    cb_wartefenster_zahlschein_ls = MakeCheck(box, "cb_wartefenster_zahlschein_ls", QStringLiteral("vor dem Zahlscheindruck fragen"));
    cb_drucker_zs = Named<QComboBox>(box, "cb_drucker_zs");
    cb_papier_zs = Named<QComboBox>(box, "cb_papier_zs");
    cb_zufuhr_zs = Named<QComboBox>(box, "cb_zufuhr_zs");
    for (QComboBox* c : {cb_drucker_zs, cb_papier_zs, cb_zufuhr_zs}) {
        // An editable box can hold a text that is not in its list, such as a printer name that
        // this workstation does not offer at the moment. In a box that is not editable, setting
        // such a text would have no effect.
        c->setEditable(true);
        ZeigeDruckerwahl(c);
    }
    ed_anzahl_zs = Named<QSpinBox>(box, "ed_anzahl_zs");
    // At least one copy: a stored 0 would become 1, and 15 would become 10.
    ed_anzahl_zs->setRange(1, 10);
    cb_rechnung_als_pdf_sa = MakeCheck(box, "cb_rechnung_als_pdf_sa", QStringLiteral("Rechnungen als PDF ablegen"));
    ed_pdf_ablage_faktura = Named<QLineEdit>(box, "ed_pdf_ablage_faktura");
    ed_xml_ablage_faktura = Named<QLineEdit>(box, "ed_xml_ablage_faktura");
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
    // Index 1 puts the box second in the column, behind the first element already there. The three
    // buttons at the end of this method are appended below.
    Spalte(einstellungen)->insertWidget(1, box);
    s.cb_zahlschein_einmalkunde = cb_zahlschein_einmalkunde_re;
    // Registers the three boxes under the payment slip's own document kind, so its printer, paper
    // and tray are kept apart from those of the invoice.
    Rahmen().RegistriereDrucker(baZahlschein, cb_drucker_zs, cb_papier_zs, cb_zufuhr_zs);
    ts_spezifikationen_re = Tab("ts_spezifikationen_re");

    // The texts that serve every language sit with the invoice's captions.
    auto* ohneSprache = new QFormLayout;
    // Neither of the two fields gets a member. Their object names are the only handle to them
    // later and must not be changed on their own.
    auto* bau = Named<QLineEdit>(ts_uebersetzung_rechnung, "ed_bauleistungstext");
    auto* drittland = Named<QPlainTextEdit>(ts_uebersetzung_rechnung, "me_drittland");
    ohneSprache->addRow(QStringLiteral("Bauleistung"), bau);
    ohneSprache->addRow(QStringLiteral("Drittland"), drittland);
    // Row 1000 lies far below the caption rows, so the two texts stay at the bottom however many
    // captions there are. Empty grid rows take up no height. A row added later at rowCount() would
    // come below them, at 1001.
    static_cast<QGridLayout*>(ts_uebersetzung_rechnung->layout())->addLayout(ohneSprache, 1000, 0, 1, 2);

    // The proposals of the language the buttons show, and the help of the settings.
    btn_kopftextsetzen_re = MakeButton(einstellungen, "btn_kopftextsetzen_re", QStringLiteral("Kopftext"));
    btn_fusstextsetzen_re = MakeButton(einstellungen, "btn_fusstextsetzen_re", QStringLiteral("Abschlusstext"));
    SpeedButton6 = MakeButton(einstellungen, "SpeedButton6", QStringLiteral("?"));
    for (QPushButton* b : {btn_kopftextsetzen_re, btn_fusstextsetzen_re, SpeedButton6})
        Spalte(einstellungen)->addWidget(b, 0, Qt::AlignLeft);
}

// Builds the e-invoice fields on "Spezifikationen" and the booking export on "Zusatzfunktionen",
// then lists all of them for the storage. It relies on ts_spezifikationen_re from
// BaueEinstellungen.
void TRechnungsSeite::BaueExportEinstellungen() {
    // Creates a field with its starting text. Only the four revenue accounts pass one, for
    // instance 4120 for domestic sales; the others start empty, so nothing is stated that the firm
    // has not entered itself.
    const auto feld = [](QWidget* box, const char* name, const char* vorgabe = "") {
        auto* e = Named<QLineEdit>(box, name);
        e->setText(QString::fromUtf8(vorgabe));
        return e;
    };
    // ebInterface for public bodies.
    auto* xml = new QGroupBox(QStringLiteral("XML Rechnung für Behörden usw."), ts_spezifikationen_re);
    auto* xmlForm = new QFormLayout(xml);
    xmlForm->addRow(MakeLabel(xml, "lbl_xml_bankdaten", QStringLiteral("Bankdaten (bitte leer lassen wenn sie nicht angeführt werden sollen)")));
    ed_xml_bankname = feld(xml, "ed_xml_bankname");
    ed_xml_kontoinhaber = feld(xml, "ed_xml_kontoinhaber");
    ed_xml_iban = feld(xml, "ed_xml_iban");
    ed_xml_bic = feld(xml, "ed_xml_bic");
    // The order reference is the recipient's: a new firm has none, and an invoice must not invent one.
    ed_xml_orderid = feld(xml, "ed_xml_orderid");
    ed_xml_orderbeschreibung = feld(xml, "ed_xml_orderbeschreibung");
    xmlForm->addRow(QStringLiteral("Bankname"), ed_xml_bankname);
    xmlForm->addRow(QStringLiteral("Kontoinhaber"), ed_xml_kontoinhaber);
    xmlForm->addRow(QStringLiteral("IBAN"), ed_xml_iban);
    xmlForm->addRow(QStringLiteral("BIC"), ed_xml_bic);
    xmlForm->addRow(QStringLiteral("Bestellnummer des Empfängers"), ed_xml_orderid);
    xmlForm->addRow(QStringLiteral("Bestellhinweis"), ed_xml_orderbeschreibung);
    Spalte(ts_spezifikationen_re)->addWidget(xml);

    // FatturaPA for Italian customers.
    auto* pa = new QGroupBox(QStringLiteral("für Fattura PA (Italien)"), ts_spezifikationen_re);
    auto* paForm = new QFormLayout(pa);
    ed_provinze = feld(pa, "ed_provinze");
    ed_steuernummerPA = feld(pa, "ed_steuernummerPA");
    ed_codicefiscalePA = feld(pa, "ed_codicefiscalePA");
    paForm->addRow(QStringLiteral("Provinzkürzel"), ed_provinze);
    paForm->addRow(QStringLiteral("Steuernummer"), ed_steuernummerPA);
    paForm->addRow(QStringLiteral("Codice Fiscale"), ed_codicefiscalePA);
    Spalte(ts_spezifikationen_re)->addWidget(pa);
    // Closes the column: a box added to this tab afterwards would sit below the stretch, at the
    // bottom edge. The tab "Zusatzfunktionen" gets no stretch in this method, because Aufbauen
    // still adds the freight box there.
    Spalte(ts_spezifikationen_re)->addStretch(1);

    // The booking file for the accountant.
    QWidget* zusatz = Tab("ts_zusatzfunktionen");
    auto* rzl = new QGroupBox(QStringLiteral("RZL Buchhaltung Export Einstellungen"), zusatz);
    auto* rzlForm = new QFormLayout(rzl);
    ed_GegenKontoInland = feld(rzl, "ed_GegenKontoInland", "4120");
    ed_GegenKontoDrittland = feld(rzl, "ed_GegenKontoDrittland", "4101");
    ed_GegenKontoEULieferung = feld(rzl, "ed_GegenKontoEULieferung", "4155");
    ed_GegenKontoBauleistung = feld(rzl, "ed_GegenKontoBauleistung", "4106");
    ed_pfadrzl = feld(rzl, "ed_pfadrzl");
    btn_rzl_export = MakeButton(rzl, "btn_rzl_export", QStringLiteral("RZL-Export"));
    pb_fortschritt_rechnungen = Named<QProgressBar>(rzl, "pb_fortschritt_rechnungen");
    lbl_import_rechnungen_ist = MakeLabel(rzl, "lbl_import_rechnungen_ist", QStringLiteral("0"));
    lbl_import_rechnungen_soll = MakeLabel(rzl, "lbl_import_rechnungen_soll", QStringLiteral("0"));
    auto* stand = new QHBoxLayout;
    // The row reads as bar, done, "von", total, and shows "0 von 0" before the first export.
    stand->addWidget(pb_fortschritt_rechnungen, 1);
    stand->addWidget(lbl_import_rechnungen_ist);
    stand->addWidget(MakeLabel(rzl, "lbl_import_rechnungen_von", QStringLiteral("von")));
    stand->addWidget(lbl_import_rechnungen_soll);
    rzlForm->addRow(QStringLiteral("Erlöskonto Inland"), ed_GegenKontoInland);
    rzlForm->addRow(QStringLiteral("Erlöskonto Drittland"), ed_GegenKontoDrittland);
    rzlForm->addRow(QStringLiteral("Erlöskonto EU innerg. Lieferung"), ed_GegenKontoEULieferung);
    rzlForm->addRow(QStringLiteral("Erlöskonto Bauleistung"), ed_GegenKontoBauleistung);
    rzlForm->addRow(QStringLiteral("Ablageort der Exportdatei"), ed_pfadrzl);
    rzlForm->addRow(btn_rzl_export);
    rzlForm->addRow(stand);
    Spalte(zusatz)->addWidget(rzl);
    connect(btn_rzl_export, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_rzl_exportClick));

    // The list must name all fourteen fields created with `feld` above. The exports take the
    // e-invoice values from the storage's entries and not from the fields, so one left out here
    // could be filled in on screen and still be missing from the invoice.
    for (const char* name : {"ed_xml_bankname", "ed_xml_kontoinhaber", "ed_xml_iban", "ed_xml_bic", "ed_xml_orderid",
                             "ed_xml_orderbeschreibung", "ed_provinze", "ed_steuernummerPA", "ed_codicefiscalePA",
                             "ed_GegenKontoInland", "ed_GegenKontoDrittland", "ed_GegenKontoEULieferung",
                             "ed_GegenKontoBauleistung", "ed_pfadrzl"})
        s.storage->StoredProps << BelegTextSchluessel(QString::fromLatin1(name));
}

// Ties the fields and buttons to the handlers of this page. RegistriereFeld takes an action for
// entering a field and one for leaving it; the handlers mostly run through Geschuetzt or
// RunGuarded, because Qt does not support an exception passing out of a slot.
void TRechnungsSeite::VerbindeFelder() {
    Tfrm_artikelpositionen& r = Rahmen();
    // toggled fires only when the state really changes, but also when code sets the box, so both
    // handlers must cope with being called without a click.
    connect(s.sw_einmalkunde, &QCheckBox::toggled, this, [this](bool an) {
        RunGuarded([&] { an ? sw_einmalkunde_reOn() : sw_einmalkunde_reOff(); });
    });
    r.RegistriereFeld(s.ed_kunde, [this] { SetStatus(1, QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")); },
                      [this] { ed_kunde_reExit(); });
    r.RegistriereFeld(s.ed_rechnungsempfaenger, [this] { SetStatus(1, QStringLiteral("Kunden Nr. oder Suchbegriff eingeben")); },
                      [this] { ed_rechnungsempfaenger_reExit(); });
    // Tab and Enter from the article go to the quantity: name, price, discount and purchase price are
    // reached by F3 or a click.
    r.RegistriereFeld(s.ed_artikel,
                      [this] {
                          SetStatus(1, QStringLiteral("F3=man. Preiseingabe;F5=Artikel;F6=Auswahlliste;F12=Größenauswahl"));
                          Rahmen().DisablePositionTabStops(baRechnung);
                      },
                      [this] { ed_artikel_reExit(); });
    // The empty first action means that entering the field does nothing; these three only react
    // when they are left.
    r.RegistriereFeld(s.ed_menge, {}, [this] { ed_menge_reExit(); });
    r.RegistriereFeld(s.ed_einzelpreis, {}, [this] { ed_einzelpreis_reExit(); });
    r.RegistriereFeld(s.ed_rabatt, {}, [this] { ed_rabatt_reExit(); });
    r.RegistriereFeld(s.ed_periode, [this] { SetStatus(1, QStringLiteral("Periode JJJJMMTT für RE-Nummernvergabe")); },
                      [this] { SetStatus(1, QString()); });
    connect(s.btn_cancel, &QPushButton::clicked, this, &TRechnungsSeite::btn_cancel_reClick);
    connect(btn_artikelliste_re, &QPushButton::clicked, this, &TRechnungsSeite::btn_artikelliste_reClick);
    connect(btn_artikelstamm_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_artikelstamm_reClick));
    // An event filter sees a key before the line edit does, which lets the function keys work
    // while the cursor stands in the article field.
    s.ed_artikel->installEventFilter(new TTastenFilter(s.ed_artikel, [this](int key) { return ed_artikel_reKeyDown(key); }));
    const QIcon suche = QIcon::fromTheme(QStringLiteral("edit-find"));
    connect(s.ed_kunde->addAction(suche, QLineEdit::TrailingPosition), &QAction::triggered, this,
            Geschuetzt(&TRechnungsSeite::ed_kunde_reButtonClick));
    connect(s.ed_rechnungsempfaenger->addAction(suche, QLineEdit::TrailingPosition), &QAction::triggered, this,
            Geschuetzt(&TRechnungsSeite::ed_rechnungsempfaenger_reButtonClick));
    // textChanged also fires when code sets the number, for example after a choice in a picker, so
    // the handlers run for that as well as for typing.
    connect(s.ed_kunde, &QLineEdit::textChanged, this, Geschuetzt(&TRechnungsSeite::ed_kunde_reChange));
    connect(s.ed_rechnungsempfaenger, &QLineEdit::textChanged, this, Geschuetzt(&TRechnungsSeite::ed_rechnungsempfaenger_reChange));
    connect(s.gr_kunden, &QAbstractItemView::doubleClicked, this, Geschuetzt(&TRechnungsSeite::gr_kunden_reDblClick));
    connect(s.gr_artikeln, &QAbstractItemView::doubleClicked, this, Geschuetzt(&TRechnungsSeite::gr_artikeln_reDblClick));
    // activated reports only a choice made by the user. Filling the group lists or setting an
    // entry from code does not start the handlers.
    connect(s.ed_kundengruppe, &QComboBox::activated, this, Geschuetzt(&TRechnungsSeite::ed_kundengruppe_reCloseUp));
    connect(s.ed_artikelgruppe, &QComboBox::activated, this, Geschuetzt(&TRechnungsSeite::ed_artikelgruppe_reCloseUp));
    // The search text can also be set by code while the form is still hidden; the list is not
    // refreshed then. Typing runs the same handler as choosing a group, so there is one place that
    // fills the customer list. The article search below works alike.
    connect(s.ed_kundensuche, &QLineEdit::textChanged, this, [this] {
        if (Rahmen().isVisible())
            RunGuarded([this] { ed_kundengruppe_reCloseUp(); });
    });
    connect(s.ed_artikelsuche, &QLineEdit::textChanged, this, [this] {
        if (Rahmen().isVisible())
            RunGuarded([this] { ed_artikelgruppe_reCloseUp(); });
    });
    connect(s.cb_drucker, &QComboBox::activated, this, Geschuetzt(&TRechnungsSeite::cb_drucker_reChange));
    connect(r.nb_1, &QStackedWidget::currentChanged, this, [this](int) {
        // The signal comes for a change to any page of the stack. Comparing the widget instead of
        // the index keeps this right if the pages are put in another order.
        if (Rahmen().nb_1->currentWidget() == s.seite)
            RunGuarded([this] { RechnungsseiteGezeigt(); });
    });

    // A scanner ends each code with Enter, which must not move on to the next field.
    BehaeltEnter(ed_barcode_re);
    // returnPressed covers both Enter keys, so Key_Return stands for either. The result is not
    // needed, since there is no key event left here to pass on.
    connect(ed_barcode_re, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ed_barcode_reKeyDown(Qt::Key_Return); }); });
    connect(btn_fracht, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_frachtClick));
    connect(btn_re_vorschau, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_re_vorschauClick));
    connect(btn_plus_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_plus_reClick));
    connect(btn_zusatz_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_zusatz_reClick));
    connect(btn_help_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_help_reClick));
    connect(SpeedButton6, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::SpeedButton6Click));
    connect(btn_kopftext_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_kopftext_reClick));
    connect(btn_fusstext_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_fusstext_reClick));
    connect(btn_kopftextsetzen_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_kopftextsetzen_reClick));
    connect(btn_fusstextsetzen_re, &QPushButton::clicked, this, Geschuetzt(&TRechnungsSeite::btn_fusstextsetzen_reClick));
}

// If BindeTabelle reports false, the navigator is left as it was. Otherwise the present one, null
// on the first call, is handed in and replaced by the result, so the method can be called again.
void TRechnungsSeite::VerbindeTabelle() {
    if (!BindeTabelle())
        return;
    DBNavigator3 = PositionsNavigator(DBNavigator3, "DBNavigator3");
}
