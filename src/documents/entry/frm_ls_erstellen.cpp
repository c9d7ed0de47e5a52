/*
 * Turns the positions of an order into delivery notes, invoices, both together or a cash sale.
 * Positionen is the working copy: showing the form loads it, the grid and the size dialog change
 * its quantities, and the create commands read it. The grid is just a view that ZeigePositionen
 * rebuilds after changes, while typed quantities come back through AuswahlGeaendert. Erstellen
 * asks its questions first, then packs the form's state into one job for ErstelleAusAuftrag. The
 * opener at the end must set order, period and firm before the form is shown, and links it to the
 * article editor by callbacks.
 */
#include "documents/entry/frm_ls_erstellen.h"
#include "core/ui/spaltenbreiten.h"

#include "core/clock.h"
#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/numbering.h"
#include "core/ui/controls.h"
#include "core/ui/mengenauswahl.h"
#include "core/ui/formstorage.h"
#include "core/ui/hilfe.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegtexte.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_groessenauswahl.h"
#include "documents/entry/frm_kopftext.h"
#include "documents/entry/frm_leistungszeitraum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

QPointer<Tfrm_ls_erstellen> frm_ls_erstellen;

namespace {

// Must fit the size arrays and the columns Menge1u to Menge30u, which are addressed by index + 1.
constexpr int kGroessen = 30;
// The order must match both the header labels in the constructor and the value list in
// ZeigePositionen. Columns up to spVerrechnet are the numeric ones and are aligned right.
enum TSpalte { spAuswahl, spMenge, spGeliefert, spVerrechnet, spArtikel, spBezeichnung, spKunde, spKundenname, spAuftrag, spDatum };

QString Zahl(double wert) { return QLocale().toString(wert, 'f', 2); }

} // namespace

Tfrm_ls_erstellen::Tfrm_ls_erstellen(QWidget* parent) : QDialog(parent) {
    frm_ls_erstellen = this;
    setObjectName(QStringLiteral("frm_ls_erstellen"));
    setWindowTitle(QStringLiteral("Lieferscheine und Rechnungen erstellen"));
    setAttribute(Qt::WA_DeleteOnClose);

    gr_auswahl = Named<QTableWidget>(this, "gr_auswahl");
    gr_auswahl->setColumnCount(10);
    gr_auswahl->setHorizontalHeaderLabels({QStringLiteral("Menge wählen"), QStringLiteral("Menge"), QStringLiteral("ber. geliefert"),
                                           QStringLiteral("ber. verr."), QStringLiteral("Artikel"), QStringLiteral("Bezeichnung"),
                                           QStringLiteral("Kunde"), QStringLiteral("Kundenname"), QStringLiteral("AU-Nr"),
                                           QStringLiteral("Auftragsdatum")});
    SpaltenNachInhalt(gr_auswahl);
    gr_auswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_auswahl->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_auswahl->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    gr_auswahl->setItemDelegateForColumn(spAuswahl, new TMengenAuswahl(10, gr_auswahl));
    // The filter sees the grid's keys before the grid does; F12 and typing outside the quantity
    // column depend on it.
    gr_auswahl->installEventFilter(this);

    ed_datum_ls = Named<QDateEdit>(this, "ed_datum_ls");
    ed_datum_ls->setCalendarPopup(true);
    ed_datum_ls->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ed_leistungszeitraum = MakeEdit(this, "ed_leistungszeitraum");
    btn_leistungszeitraum = MakeButton(this, "btn_leistungszeitraum", QStringLiteral("..."));
    rg_email = Named<TRadioGroup>(this, "rg_email", QString(), QStringList{QStringLiteral("auf Drucker"), QStringLiteral("als Email senden")});
    rg_email->SetItemIndex(0);
    btn_kopftext_re = MakeButton(this, "btn_kopftext_re", QStringLiteral("Kopftext"));
    btn_fusstext_re = MakeButton(this, "btn_fusstext_re", QStringLiteral("Abschlusstext"));
    re_kopftext_re = Named<QTextEdit>(this, "re_kopftext_re");
    re_fusstext_re = Named<QTextEdit>(this, "re_fusstext_re");
    // These two memos stay hidden: they just hold the texts, which are edited in the text dialog
    // behind the two buttons.
    re_kopftext_re->hide();
    re_fusstext_re->hide();
    cb_lagerabbuchen = MakeCheck(this, "cb_lagerabbuchen", QStringLiteral("Lagerabbuchen bei Rechnung alleine"));
    cb_lagerabbuchen->hide();
    // Stays at "-1" unless the opener finds a store field in the editor and copies its text.
    ed_lagerort = MakeEdit(this, "ed_lagerort", QStringLiteral("-1"));
    ed_lagerort->setReadOnly(true);
    ed_lagerort->hide();
    btn_menge_fuellen = MakeButton(this, "btn_menge_fuellen", QStringLiteral("Diff. zu gel. füllen"));
    btn_diffverr = MakeButton(this, "btn_diffverr", QStringLiteral("Diff. zu verr. füllen"));
    btn_menge_null = MakeButton(this, "btn_menge_null", QStringLiteral("Auswahlmenge auf Null setzen"));
    btn_lieferschein = MakeButton(this, "btn_lieferschein", QStringLiteral("Lieferschein"));
    btn_rechnung = MakeButton(this, "btn_rechnung", QStringLiteral("Rechnung"));
    btn_teil_ls_re = MakeButton(this, "btn_teil_ls_re", QStringLiteral("LS+Rechn."));
    btn_barverkauf = MakeButton(this, "btn_barverkauf", QStringLiteral("Barverkauf"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));

    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Lieferschein/Rechnungs- Datum"), this), 0, 0);
    kopf->addWidget(ed_datum_ls, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Leistungszeitraum für Rechnung"), this), 1, 0);
    auto* lzr = new QHBoxLayout;
    lzr->addWidget(ed_leistungszeitraum);
    lzr->addWidget(btn_leistungszeitraum);
    kopf->addLayout(lzr, 1, 1);
    kopf->addWidget(rg_email, 0, 2, 2, 1);
    kopf->addWidget(btn_kopftext_re, 0, 3);
    kopf->addWidget(btn_fusstext_re, 1, 3);
    auto* werkzeuge = new QHBoxLayout;
    for (QPushButton* b : {btn_menge_fuellen, btn_diffverr, btn_menge_null})
        werkzeuge->addWidget(b);
    werkzeuge->addStretch();
    auto* befehle = new QHBoxLayout;
    for (QPushButton* b : {btn_lieferschein, btn_rechnung, btn_teil_ls_re, btn_barverkauf})
        befehle->addWidget(b);
    befehle->addStretch();
    befehle->addWidget(btn_help);
    befehle->addWidget(BitBtn1);
    auto* haupt = new QVBoxLayout(this);
    haupt->addLayout(kopf);
    haupt->addLayout(werkzeuge);
    haupt->addWidget(gr_auswahl, 1);
    haupt->addLayout(befehle);
    resize(900, 500);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    FormStorage1->StoredProps = {QStringLiteral("rg_email.itemIndex")};

    EnterWechseltFeld(this);
    // Wraps a member function without parameters in a lambda, so one helper serves the button
    // connections.
    auto slot = [this](void (Tfrm_ls_erstellen::*f)()) { return [this, f] { (this->*f)(); }; };
    connect(BitBtn1, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::BitBtn1Click));
    connect(btn_menge_fuellen, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_menge_fuellenClick));
    connect(btn_diffverr, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_diffverrClick));
    connect(btn_menge_null, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_menge_nullClick));
    // A double click in the quantity column leaves the size dialog closed, because clicks there
    // belong to editing the cell. F12 opens it from that column too.
    connect(gr_auswahl, &QTableWidget::cellDoubleClicked, this, [this](int, int spalte) {
        if (spalte != spAuswahl)
            gr_auswahlDblClick();
    });
    // cellChanged is also emitted when code sets a cell, so code that writes cells has to block
    // the grid's signals first.
    connect(gr_auswahl, &QTableWidget::cellChanged, this, &Tfrm_ls_erstellen::AuswahlGeaendert);
    connect(btn_kopftext_re, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_kopftext_reClick));
    connect(btn_fusstext_re, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_fusstext_reClick));
    connect(btn_leistungszeitraum, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::ed_leistungszeitraumButtonClick));
    connect(btn_help, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_helpClick));
    connect(btn_lieferschein, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_lieferscheinClick));
    connect(btn_rechnung, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_rechnungClick));
    connect(btn_teil_ls_re, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_teil_ls_reClick));
    connect(btn_barverkauf, &QPushButton::clicked, this, slot(&Tfrm_ls_erstellen::btn_barverkaufClick));
    FormCreate();
}

Tfrm_ls_erstellen::~Tfrm_ls_erstellen() = default;

void Tfrm_ls_erstellen::FormCreate() {
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_ls_erstellen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Loads the positions on the first showing only. Hiding and showing the form again therefore
    // keeps the quantities already chosen.
    if (!m_zeigt) {
        m_zeigt = true;
        FormShow();
    }
}

void Tfrm_ls_erstellen::FormShow() {
    Positionen.clear();
    // The order number is set after construction, so loading can't happen in the constructor. With
    // number 0 the grid stays empty.
    if (Auftrag != 0)
        Positionen = LeseAuftragserfuellung(Periode, Auftrag, MainDb(), Firma);
    ed_datum_ls->setDate(Date());
    ZeigePositionen();
}

void Tfrm_ls_erstellen::ZeigePositionen() {
    // Without the blocker, filling the first column would call AuswahlGeaendert, which reads the
    // rounded text back: a quantity of 1.234 would become 1.23.
    const QSignalBlocker sperre(gr_auswahl);
    // Read before the row count changes, because shrinking the table can move the current cell.
    const int aktuell = gr_auswahl->currentRow();
    gr_auswahl->setRowCount(static_cast<int>(Positionen.size()));
    for (int r = 0; r < Positionen.size(); ++r) {
        const TAuftragsposition& p = Positionen[r];
        const QStringList werte{Zahl(p.TeilMenge), Zahl(p.Menge), Zahl(p.Geliefert.Menge), Zahl(p.Verrechnet.Menge), p.Artikel,
                                p.Bezeichnung, QString::number(p.Kunde), p.Kundenname, QString::number(p.Auftrag_nr),
                                p.Auftragsdatum.date().toString(QStringLiteral("dd.MM.yyyy"))};
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte[c]);
            if (c != spAuswahl)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c <= spVerrechnet)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gr_auswahl->setItem(r, c, item);
        }
    }
    // Keeps the current row if it still exists, otherwise takes the first. With row 4 current and
    // three rows left, row 0 is chosen; without positions, -1 means no current cell.
    gr_auswahl->setCurrentCell(Positionen.isEmpty() ? -1 : (aktuell >= 0 && aktuell < Positionen.size() ? aktuell : 0), spAuswahl);
}

void Tfrm_ls_erstellen::AuswahlGeaendert(int zeile, int spalte) {
    // Grid rows and Positionen share the same index, so the row is checked against the list before
    // it is used.
    if (spalte != spAuswahl || zeile < 0 || zeile >= Positionen.size())
        return;
    bool ok = false;
    // Reads the number by the user's locale: where the comma is the decimal sign, "2,5" gives 2.5.
    // Text that is no number, including an empty cell, leaves the old quantity in place.
    const double wert = QLocale().toDouble(gr_auswahl->item(zeile, spalte)->text().trimmed(), &ok);
    if (ok)
        Positionen[zeile].TeilMenge = wert;
    // Only this cell shows the new quantity: rebuilding the rows would take the cell's editor away while it
    // is still closing, and the focus with it.
    const QSignalBlocker sperre(gr_auswahl);
    // Shows the value that now counts, with two decimals; after unreadable input that is the old
    // one. The blocker keeps this write from calling the method again.
    gr_auswahl->item(zeile, spalte)->setText(Zahl(Positionen[zeile].TeilMenge));
}

void Tfrm_ls_erstellen::BitBtn1Click() { close(); }

void Tfrm_ls_erstellen::btn_menge_fuellenClick() {
    FuelleDifferenzZuGeliefert(Positionen);
    ZeigePositionen();
    // ZeigePositionen would stay on the current row, so the jump to the first one is made here,
    // ready for checking the filled quantities.
    gr_auswahl->setCurrentCell(Positionen.isEmpty() ? -1 : 0, spAuswahl);
}

void Tfrm_ls_erstellen::btn_diffverrClick() {
    FuelleDifferenzZuVerrechnet(Positionen);
    ZeigePositionen();
    gr_auswahl->setCurrentCell(Positionen.isEmpty() ? -1 : 0, spAuswahl);
}

void Tfrm_ls_erstellen::btn_menge_nullClick() {
    SetzeAuswahlAufNull(Positionen);
    ZeigePositionen();
    gr_auswahl->setCurrentCell(Positionen.isEmpty() ? -1 : 0, spAuswahl);
}

bool Tfrm_ls_erstellen::eventFilter(QObject* watched, QEvent* event) {
    // F12 is the keyboard's way to the size dialog. Returning true keeps the key from the grid,
    // where it could otherwise start editing.
    if (watched == gr_auswahl && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12) {
        RunGuarded([this] { gr_auswahlDblClick(); });
        return true;
    }
    // Only "Menge wählen" can be edited: a quantity typed on any cell of a row goes there. (While a cell is
    // edited its editor has the keys, not the grid.)
    if (watched == gr_auswahl && event->type() == QEvent::KeyPress) {
        const auto* taste = static_cast<QKeyEvent*>(event);
        const QString text = taste->text();
        // Keys with Ctrl or Alt are left out so that shortcuts don't move the cell, as are keys
        // without printable text, such as the arrows.
        const bool zeichen = !text.isEmpty() && text.at(0).isPrint() && !(taste->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Just the current cell moves; the key itself is passed on below. The grid then handles
        // the same key press in the quantity column and opens the editor with it, so typing 5 on a
        // customer name starts the quantity with 5.
        if (zeichen && gr_auswahl->currentRow() >= 0 && gr_auswahl->currentColumn() != spAuswahl)
            gr_auswahl->setCurrentCell(gr_auswahl->currentRow(), spAuswahl);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrm_ls_erstellen::FillGroessenauswahlAusAuswahl(TDataSet& dataset) {
    // Leaves the dialog's quantities alone when there is no dialog or no row to read.
    if (!frm_groessenauswahl || !dataset.Active() || dataset.IsEmpty())
        return;
    TGroessenArray m{};
    for (int i = 0; i < kGroessen; ++i)
        m[i] = dataset.AsFloat(QStringLiteral("Menge%1u").arg(i + 1));
    frm_groessenauswahl->SetMengen(m);
}

// Lets the user choose quantities per size for the current position. A temporary row carries the
// form's choice into the size dialog, and the BeforePost handler carries it back into Positionen.
// Articles without a size scheme end here without a message.
void Tfrm_ls_erstellen::gr_auswahlDblClick() {
    const int zeile = gr_auswahl->currentRow();
    if (zeile < 0 || zeile >= Positionen.size())
        return;
    TAuftragsposition& p = Positionen[zeile];
    TArtikelDaten artikel;
    ReadArtikelDaten(p.Artikel.trimmed(), artikel);
    if (!artikel.Gefunden) {
        ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
        return;
    }
    if (artikel.ID_GS <= 0 || (frm_groessenauswahl && frm_groessenauswahl->isVisible()))
        return;
    // The new dialog is read back from the global pointer in the next step, so its constructor has
    // to set that pointer.
    if (!frm_groessenauswahl)
        new Tfrm_groessenauswahl(frm_artikelpositionen ? static_cast<QWidget*>(frm_artikelpositionen.data()) : this);
    Tfrm_groessenauswahl* dialog = frm_groessenauswahl;

    // The dialog hands its choice to a row set on the order's stored position. The choice is the form's
    // until a create command stores it with its document, so the row set's post writes nothing.
    TDataSet zeilen(MainDb());
    QStringList spalten{QStringLiteral("ID_Artikelpositionen"), QStringLiteral("LS_RE_TeilMenge"), QStringLiteral("Zusatztext1u")};
    for (int i = 0; i < kGroessen; ++i)
        spalten << QStringLiteral("Menge%1u").arg(i + 1);
    zeilen.SetSQL(QStringLiteral("select ") + spalten.join(QStringLiteral(", ")) +
                  QStringLiteral(" from Artikelpositionen where ID_Artikelpositionen = :pid"));
    zeilen.SetUpdateTable(QStringLiteral("Artikelpositionen"), {QStringLiteral("ID_Artikelpositionen")});
    zeilen.Param(QStringLiteral("pid"), p.ID);
    zeilen.Open();
    // The position may no longer be stored; then there is no row the dialog could write to.
    if (zeilen.IsEmpty())
        return;
    // The row gets the form's quantities in place of the stored ones, so opening the dialog a
    // second time shows the choice made the first time.
    zeilen.Edit();
    zeilen.SetValue(QStringLiteral("LS_RE_TeilMenge"), p.TeilMenge);
    zeilen.SetValue(QStringLiteral("Zusatztext1u"), p.Zusatztext1u);
    for (int i = 0; i < kGroessen; ++i)
        zeilen.SetValue(QStringLiteral("Menge%1u").arg(i + 1), p.TeilMengen[i]);
    bool uebergeben = false;
    // Runs when the hand-over posts the row. It captures locals and a reference into Positionen,
    // which holds because exec() returns before this method does; the list must not be reloaded or
    // resized while the dialog is open.
    zeilen.BeforePost = [&](TDataSet& ds) {
        p.TeilMenge = ds.AsFloat(QStringLiteral("LS_RE_TeilMenge"));
        p.Zusatztext1u = ds.AsString(QStringLiteral("Zusatztext1u"));
        for (int i = 0; i < kGroessen; ++i)
            p.TeilMengen[i] = ds.AsFloat(QStringLiteral("Menge%1u").arg(i + 1));
        // Has to follow the copying above and precede the reset below: once the old values are
        // back in the row, the choice exists only in Positionen.
        uebergeben = true;
        // Nothing changed for the row set, so its post writes nothing.
        for (const QString& feld : spalten)
            ds.SetValue(feld, ds.OldValue(feld));
    };

    dialog->ed_ID_GS->setText(QString::number(artikel.ID_GS));
    dialog->ed_artikel->setText(p.Artikel.trimmed());
    dialog->ed_artikelbez->setText(artikel.Name_AR);
    dialog->cb_onexit->setChecked(false);
    dialog->ed_lagerort->setText(Session().LagerorteAktiv ? ed_lagerort->text() : QStringLiteral("-17"));
    // Needs the row filled above, since the dialog's quantities are taken from it.
    FillGroessenauswahlAusAuswahl(zeilen);
    dialog->qry_auftraege_uebersicht_details = &zeilen;
    // Row and caller code must both be set before exec(), because the hand-over uses them to find
    // where to write.
    Session().AufrufKontext = akLsErstellen;
    dialog->exec();
    // The row set is a local that ends with this method, so the dialog must not keep pointing at
    // it. The pointer is tested again because the dialog may have been destroyed while it was
    // open.
    if (frm_groessenauswahl)
        frm_groessenauswahl->qry_auftraege_uebersicht_details = nullptr;
    // Left without a hand-over, the row is still being edited; cancelling discards that state.
    if (zeilen.State() != dsBrowse)
        zeilen.Cancel();
    if (uebergeben)
        ZeigePositionen();
}

// Edits one of the hidden memos in the text dialog; title and button caption are all that differ
// between head and foot text.
void Tfrm_ls_erstellen::Kopftextdialog(QTextEdit* ziel, const QString& titel, const QString& knopf) {
    auto* dialog = new Tfrm_kopftext(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(titel);
    dialog->btn_uebergeben->setText(knopf);
    dialog->rt_text->setPlainText(ziel->toPlainText());
    Session().DialogTextLines.clear();
    Session().DialogCancelled = true;
    // The dialog deletes itself when exec() returns, so it must not be used after this line and
    // the result is taken from the session.
    dialog->exec();
    // Cancelling keeps the old text. Handing over an emptied memo gives an empty list, which joins
    // to an empty text and so clears the target.
    if (!Session().DialogCancelled)
        ziel->setPlainText(Session().DialogTextLines.join(QLatin1Char('\n')));
}

void Tfrm_ls_erstellen::btn_kopftext_reClick() {
    Kopftextdialog(re_kopftext_re, QStringLiteral("Kopftext erstellen"), QStringLiteral("K O P F T E X T    Ü B E R G E B E N"));
}

void Tfrm_ls_erstellen::btn_fusstext_reClick() {
    Kopftextdialog(re_fusstext_re, QStringLiteral("Abschlusstext erstellen"), QStringLiteral("F U S S T E X T    Ü B E R G E B E N"));
}

void Tfrm_ls_erstellen::ed_leistungszeitraumButtonClick() {
    // Emptied first so that no text left from another use ends up in the field if the dialog is
    // closed without a button.
    Session().KeyboardText.clear();
    auto* dialog = new Tfrm_leistungszeitraum(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
    ed_leistungszeitraum->setText(Session().KeyboardText);
}

void Tfrm_ls_erstellen::btn_helpClick() { OpenHelpContext(270); }

// Takes a copy of the form's state for one create command. MehrAlsOffen is not set here; Erstellen
// adds it from the user's answer.
TErfuellungsAuftrag Tfrm_ls_erstellen::Erfuellungsauftrag(TErfuellungsArt art) const {
    TErfuellungsAuftrag a;
    a.Art = art;
    a.Periode_au = Periode;
    a.Auftrag_nr = Auftrag;
    a.Positionen = Positionen;
    a.Datum = ed_datum_ls->date();
    a.Leistungszeitraum = ed_leistungszeitraum->text();
    a.Kopftext = re_kopftext_re->toPlainText();
    a.Fusstext = re_fusstext_re->toPlainText();
    a.Lagerabbuchen = cb_lagerabbuchen->isChecked();
    // Text that is no whole number gives 0.
    a.Lagerort = ed_lagerort->text().trimmed().toInt();
    // Not set when the form was opened without an editor; the output settings then keep their
    // defaults.
    if (AusgabeLesen)
        a.Ausgabe = AusgabeLesen();
    // Must come after AusgabeLesen, whose result replaces the whole Ausgabe and would overwrite
    // the choice made on this form.
    a.Ausgabe.Mail = rg_email->ItemIndex() == 1;
    return a;
}

// Common path of the three create buttons. Each refusal returns early and leaves the form open
// with its quantities, so the user can correct them and try again.
void Tfrm_ls_erstellen::Erstellen(TErfuellungsArt art) {
    const QString frage = art == TErfuellungsArt::Lieferschein ? QStringLiteral("Lieferschein von Auftrag ")
                          : art == TErfuellungsArt::Rechnung   ? QStringLiteral("Rechnung von Auftrag ")
                                                               : QStringLiteral("Lieferschein und Rechnung von Auftrag ");
    if (!AskYesNo(frage + QString::number(Auftrag) + QStringLiteral(" erstellen?")))
        return;
    const QString recht = PruefeErfuellungsRecht(art);
    if (!recht.isEmpty()) {
        ShowMessage(recht);
        return;
    }
    // Its result is not used, so it can stop the command only by throwing.
    PruefeAuswahl(Positionen);
    // More than is left to deliver or to invoice is made only once the user agreed, on what is left now.
    bool mehrAlsOffen = false;
    if (const QString frage = UeberlieferungFrage(art, MitAktuellenMengen(Positionen, MainDb(), Firma)); !frage.isEmpty()) {
        if (!AskYesNo(frage))
            return;
        // Passes the user's consent on with the job. It stays false when there was nothing to ask.
        mehrAlsOffen = true;
    }
    // The language question comes before the transaction: nothing may wait for an answer while it holds locks.
    if (Session().WarnLanguageMismatch && SprachePruefen) {
        // The first position with a quantity decides for the whole command: with quantities 0, 3
        // and 5 the second position's customer is checked and the loop ends.
        for (const TAuftragsposition& p : Positionen)
            if (p.TeilMenge != 0) {
                int kunde = p.Kunde;
                // An invoice alone is checked against the invoice recipient, read from the stored
                // position. A delivery note, also one made with an invoice, uses the position's
                // customer, as does an invoice whose position is not found.
                if (art == TErfuellungsArt::Rechnung) {
                    TQuery q(MainDb(), QStringLiteral("select Rechnungsempfaenger from Artikelpositionen where ID_Artikelpositionen = :pid"));
                    q.Param(QStringLiteral("pid"), p.ID).Open();
                    if (!q.IsEmpty())
                        kunde = q.AsInteger(QStringLiteral("Rechnungsempfaenger"));
                }
                SprachePruefen(p.Firma, kunde);
                break;
            }
    }
    TErfuellungsAuftrag auftrag = Erfuellungsauftrag(art);
    auftrag.MehrAlsOffen = mehrAlsOffen;
    // Closes on success only; otherwise the chosen quantities stay on screen.
    if (ErstelleAusAuftrag(auftrag, Status, MainDb(), Firma))
        close();
}

void Tfrm_ls_erstellen::btn_lieferscheinClick() { Erstellen(TErfuellungsArt::Lieferschein); }
void Tfrm_ls_erstellen::btn_rechnungClick() { Erstellen(TErfuellungsArt::Rechnung); }
void Tfrm_ls_erstellen::btn_teil_ls_reClick() { Erstellen(TErfuellungsArt::LieferscheinUndRechnung); }

void Tfrm_ls_erstellen::btn_barverkaufClick() {
    // The cash sale does not go through Erstellen: the positions are passed on directly, without a
    // job, and the form stays open when the hand-over returns false.
    if (UebergebeBarverkauf(Periode, Auftrag, Positionen, MainDb(), Firma))
        close();
}

// ---- Opener ----------------------------------------------------------------------------------------------

void RegisterAuftragserfuellung() {
    // Firm, period and number must be set before exec(), because the first showing already loads
    // the order with them.
    RegisterAuftragOpener(QStringLiteral("Tfrm_ls_erstellen"), [](const TAuftragAufruf& aufruf) {
        Tfrm_artikelpositionen* editor = frm_artikelpositionen;
        auto* form = new Tfrm_ls_erstellen(editor);
        form->Firma = aufruf.Firma;
        form->Periode = aufruf.Periode;
        form->Auftrag = aufruf.Nummer;
        // Opened for an invoice, the delivery note button is locked, and the other way round. The
        // combined command and the cash sale stay available in both cases.
        if (aufruf.Ziel == azRechnung)
            form->btn_lieferschein->setEnabled(false);
        else if (aufruf.Ziel == azLieferschein)
            form->btn_rechnung->setEnabled(false);
        // Without an editor the form still works: texts stay empty, the store stays "-1" and the
        // three callbacks stay unset.
        if (editor) {
            // The callbacks hold this guarded pointer, not the raw one, so they can tell when the
            // editor has been destroyed.
            const QPointer<Tfrm_artikelpositionen> ed(editor);
            form->cb_lagerabbuchen->setChecked(editor->FakturaVorgaben().Lagerabbuchen);
            if (editor->ed_lagerort)
                form->ed_lagerort->setText(editor->ed_lagerort->text());
            const TBelegTexte texte(editor->GetBelegSprache());
            // Both suggestions are those for an invoice, in the editor's document language,
            // whichever document is created later.
            form->re_kopftext_re->setPlainText(texte.KopftextVorschlag(baRechnung));
            form->re_fusstext_re->setPlainText(texte.FusstextVorschlag(baRechnung));
            // Called while a job is being built, not now, so it reads the printer, paper and mail
            // settings as they are at that moment.
            form->AusgabeLesen = [ed] {
                TErfuellungsAusgabe a;
                if (!ed)
                    return a;
                // Set first, because the mail subjects and bodies below are requested in this
                // language.
                a.Sprache = ed->GetBelegSprache();
                const TBelegSeite& ls = ed->Seite(baLieferschein);
                a.LsDrucker = ls.cb_drucker->currentText();
                a.LsPapier = ls.cb_papier->currentText();
                a.LsZufuhr = ls.cb_zufuhr->currentText();
                a.LsKopien = ls.ed_anzahl->value();
                const TBelegSeite& re = ed->Seite(baRechnung);
                const TFakturaVorgaben v = ed->FakturaVorgaben();
                a.ReDrucker = re.cb_drucker->currentText();
                a.RePapier = re.cb_papier->currentText();
                a.ReZufuhr = re.cb_zufuhr->currentText();
                a.ReKopien = re.ed_anzahl->value();
                a.PdfArchiv = v.PdfArchiv;
                a.PdfOrdner = StripQuotes(v.PdfOrdner);
                a.ZsDrucker = v.ZsDrucker;
                a.ZsPapier = v.ZsPapier;
                a.ZsZufuhr = v.ZsZufuhr;
                a.ZsKopien = v.ZsKopien;
                ed->GetMailSubject(baLieferschein, a.Sprache, a.BetreffLs);
                ed->GetMailBody(baLieferschein, a.Sprache, a.TextLs);
                ed->GetMailSubject(baRechnung, a.Sprache, a.BetreffRe);
                ed->GetMailBody(baRechnung, a.Sprache, a.TextRe);
                return a;
            };
            form->SprachePruefen = [ed](int firma, int kunde) {
                if (ed)
                    CheckKundenUebersetzung(firma, kunde, {ed->btn_deutsch, ed->btn_englisch, ed->btn_franzoesisch, ed->btn_spanisch, ed->btn_frei});
            };
            // Status texts go to the editor, not to this form, and are dropped if the editor no
            // longer exists.
            form->Status = [ed](const QString& text) {
                if (ed)
                    ed->SetStatus(1, text);
            };
        }
        // The form deletes itself when exec() returns, so nothing may use it afterwards.
        form->exec();
    });
}
