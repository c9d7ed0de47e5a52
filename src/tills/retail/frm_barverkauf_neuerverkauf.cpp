// A new sale at the retail till: the reset after a stored or dropped receipt, parking and fetching a receipt
// (with its customer and a card already charged for it), and a sale handed over from an order.
#include "tills/retail/frm_barverkauf.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/ui/controls.h"
#include "documents/rules/auftragserfuellung.h"
#include "tills/retail/dm_barverkaeufe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/kassenfelder.h"
#include "tills/retail/kassenspeicher.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_tastatur.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/rules/parken.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

// Empties the till for the next sale, parks and fetches a receipt, and fills one from an order.
// The sender given to btn_neuerbarverkaufClick decides the reset: the new-sale button gives mode
// 0, a payment button mode 2. The lines in tbl_barverkauferfassen and the charge in
// OffeneKartenzahlung belong together, so parking and fetching move both. Parking and the handover
// from an order call the new-sale path themselves; they must have no open charge at that point, or
// the user would be asked about a reversal.
void Tfrm_barverkauf::btn_neuerbarverkaufClick(QObject* sender) {
    TBonPanel& b = Bon();
    TZahlungPanel& z = Zahlung();
    // A receipt whose card was charged stays until it is stored, or until the charge was reversed at the
    // terminal: the next customer's receipt never takes that charge, and the card is never charged twice.
    if (sender == b.btn_neuerbarverkauf && OffeneKartenzahlung) {
        // The charge is held in cents: 1250 is shown as 12.50.
        const QString betrag = Geldbetrag(OffeneKartenzahlung->BetragCent / 100.0);
        if (MessageDlg(kKarteOffenNeu.arg(betrag), mtWarning, mbYes | mbNo) != mrYes)
            return;
        WriteProtokoll(ProtokollText(QStringLiteral("Kartenzahlung am Terminal storniert, Beleg verworfen: ") + betrag));
        OffeneKartenzahlung.reset();
    }
    // Zero cuts the tie to an order. UebernimmBarverkauf therefore writes its order numbers only
    // after this method has run.
    b.ed_Periode_au_merken->setText(QStringLiteral("0"));
    b.ed_Auftrag_nr_merken->setText(QStringLiteral("0"));
    if (dm_barverkaeufe)
        dm_barverkaeufe->BonLoeschen();
    // Any other sender drops the lines and the order numbers but leaves amounts, customer and
    // buttons as they are.
    if (sender == b.btn_neuerbarverkauf)
        ResetVerkauf(0);
    else if (sender == z.btn_speichern || sender == z.btn_bargeld || sender == z.btn_rfid || sender == z.btn_rechnung ||
             sender == z.btn_bankomat || sender == z.btn_kreditkarte || sender == z.btn_gutschrift)
        ResetVerkauf(2);
    const TEinstellungen1& e1 = Einstellungen1();
    // The customer comes first only where the settings demand him; otherwise the next sale begins with a scan,
    // so the keys stay in the barcode field (the invoice and RFID buttons ask for their customer when pressed).
    if (e1.cb_kundeneingabe->isChecked() && e1.cb_kundenerzwingen->isChecked() && !b.ed_kunde_bv->isHidden()) {
        // The pages must be enabled before the focus is set, since a disabled control takes none.
        pc_main->setEnabled(true);
        b.ed_kunde_bv->setFocus();
        return;
    }
    // isHidden asks whether the control itself was hidden, so the answer also holds while its page
    // is not on the screen.
    if ((!z.btn_rfid->isHidden() || !z.btn_rechnung->isHidden()) && !b.ed_kunde_bv->isHidden()) {
        pc_main->setEnabled(true);
        b.ed_kunde_bv->selectAll();
    }
    ScanfeldBereit(false);
}

// Mode 0 resets everything for a dropped receipt, mode 1 clears only the amounts, and mode 2
// follows a payment. Any other value changes nothing.
void Tfrm_barverkauf::ResetVerkauf(int modus) {
    TBonPanel& b = Bon();
    TZahlungPanel& z = Zahlung();
    const TKassenEinstellungen e = Einstellungen();
    auto ausserhaus = [&] {
        // The switch outlives the sale only when out-of-house sale and remembering it are both
        // set.
        if (!(e.Einstellungen1.cb_ausserhausverkauf && e.Einstellungen1.cb_ausserhausmerken))
            b.sw_ausserhaus->setChecked(false);
    };
    auto monitor = [&] {
        if (e.Kundenmonitor.sw_kundenmonitor)
            KundenmonitorBetraege();
    };
    // Three outcomes: a remembered customer stays, a demanded one is emptied so that he has to be
    // entered, and otherwise the sale starts with customer 0, the Einmalkunde.
    auto kunde = [&] {
        if (e.Einstellungen1.cb_kundemerken && e.Einstellungen1.cb_kundeneingabe)
            return;
        if (e.Einstellungen1.cb_kundeneingabe && e.Einstellungen1.cb_kundenerzwingen) {
            b.ed_kunde_bv->clear();
            b.ed_kunde_bv_name->setText(QStringLiteral("kein Kunde"));
        } else {
            b.ed_kunde_bv->setText(QStringLiteral("0"));
            b.ed_kunde_bv_name->setText(QStringLiteral("Einmalkunde"));
        }
    };
    auto knoepfe = [&] {
        b.rg_bruttonetto->SetItemIndex(0);
        b.ed_barcode->clear();
        // A till whose start-up stopped takes no payment until it is opened again.
        if (m_stoppgrund.isEmpty())
            for (QWidget* k : {static_cast<QWidget*>(z.btn_speichern), static_cast<QWidget*>(z.btn_bargeld),
                               static_cast<QWidget*>(z.btn_bankomat), static_cast<QWidget*>(z.btn_kreditkarte),
                               static_cast<QWidget*>(z.btn_gutschrift), static_cast<QWidget*>(z.btn_rfid),
                               static_cast<QWidget*>(z.btn_rechnung)})
                k->setEnabled(true);
    };
    auto display = [&] {
        if (!e.Kundendisplay.sw_display)
            return;
        if (e.Kundendisplay.cb_displaywelcome)
            ShowKundendisplay(e.Kundendisplay.ed_display1, QString(), e.Kundendisplay.ed_display2, QString());
        else
            ShowKundendisplay(QStringLiteral("neuer Barverkauf"), QString());
    };
    switch (modus) {
    case 0:
        ausserhaus();
        for (TBetragsFeld* f : {z.ed_gesamtbetrag, z.ed_mwsta, z.ed_mwstb, z.ed_mwstc, z.ed_mwstd, z.ed_baranzeige, z.ed_wechselgeld})
            f->SetWert(0);
        // Runs after the fields are zeroed, because the call passes no amounts of its own.
        monitor();
        Tastatur().Leeren();
        Tastatur().PreisstufeEins();
        kunde();
        knoepfe();
        display();
        break;
    // Customer, price level, tax fields and payment buttons stay untouched in this mode.
    case 1:
        for (TBetragsFeld* f : {z.ed_gesamtbetrag, z.ed_baranzeige, z.ed_wechselgeld})
            f->SetWert(0);
        monitor();
        Tastatur().Leeren();
        display();
        break;
    case 2:
        // Total, cash given and change are left standing on purpose in this mode, so they can
        // still be read after the payment.
        ausserhaus();
        for (TBetragsFeld* f : {z.ed_mwsta, z.ed_mwstb, z.ed_mwstc, z.ed_mwstd})
            f->SetWert(0);
        Tastatur().PreisstufeEins();
        kunde();
        knoepfe();
        // The greeting and the slide show start through timers instead of at once, which leaves
        // the last sale's amounts on the customer's devices for a while.
        if (e.Kundendisplay.sw_display && e.Kundendisplay.cb_displaywelcome)
            ti_display->start();
        if (e.Kundenmonitor.sw_kundenmonitor && e.Kundenmonitor.cb_bildershowverwenden)
            ti_kundenmonitor->start();
        break;
    default:
        break;
    }
}

void Tfrm_barverkauf::btn_parkenClick() {
    if (!dm_barverkaeufe || !dm_barverkaeufe->tbl_barverkauferfassen->Active())
        return;
    TDataSet* bon = dm_barverkaeufe->tbl_barverkauferfassen;
    // A line still being edited is posted first, so that it is counted and parked with the others.
    if (bon->State() == dsEdit || bon->State() == dsInsert)
        bon->Post();
    const auto store = FormStorage1->Speicher();
    // Parking replaces the parked receipt: one paid by card is not thrown away with it.
    if (const auto bezahlt = GemerkteParkKarte(*store, ParkKennung()); bezahlt && AnzahlBonZeilen() > 0) {
        // Reached only when there are lines to park. With an empty receipt nothing would be
        // replaced, so no warning is needed.
        ShowMessage(kParkKarteBezahlt.arg(Geldbetrag(bezahlt->BetragCent / 100.0)));
        return;
    }
    // An empty receipt parks nothing: the receipt parked before stays.
    if (ParkeBon() > 0) {
        TBonPanel& b = Bon();
        // The fields ending in _p hold the parked customer; btn_holenClick reads him back from
        // them.
        b.ed_kunde_bv_p->setText(b.ed_kunde_bv->text());
        b.ed_kunde_bv_name_p->setText(b.ed_kunde_bv_name->text());
        const QString kennung = ParkKennung();
        MerkeParkKunde(*store, {b.ed_kunde_bv->text(), b.ed_kunde_bv_name->text()}, kennung);
        // The card charged for the receipt is parked with it.
        MerkeParkKarte(*store, OffeneKartenzahlung, kennung);
        // Cleared only after it was stored, and before the new-sale call below, which would
        // otherwise ask whether the charge was reversed. If nothing was parked, the charge stays
        // and that question is asked.
        OffeneKartenzahlung.reset();
        WriteProtokoll(QStringLiteral("Bonierungen Parken: "));
    }
    btn_neuerbarverkaufClick(Bon().btn_neuerbarverkauf);
}

void Tfrm_barverkauf::btn_holenClick() {
    if (!dm_barverkaeufe || !dm_barverkaeufe->tbl_barverkauferfassen->Active())
        return;
    TDataSet* bon = dm_barverkaeufe->tbl_barverkauferfassen;
    if (!bon->IsEmpty() || AnzahlBonZeilen() > 0) {
        ShowMessage(kZuerstAbspeichern);
        return;
    }
    // The parked charge is about to be written to OffeneKartenzahlung and would overwrite one that
    // is still open.
    if (OffeneKartenzahlung) {
        ShowMessage(kKarteOffen.arg(Geldbetrag(OffeneKartenzahlung->BetragCent / 100.0)));
        return;
    }
    // The card charged for the parked receipt comes back with its lines, once.
    const auto store = FormStorage1->Speicher();
    const QString kennung = ParkKennung();
    OffeneKartenzahlung = GemerkteParkKarte(*store, kennung);
    // Taken out of the store as soon as it is held here, so a second fetch cannot attach the same
    // charge to another receipt.
    if (OffeneKartenzahlung)
        MerkeParkKarte(*store, std::nullopt, kennung);
    TBonPanel& b = Bon();
    b.ed_kunde_bv->setText(b.ed_kunde_bv_p->text());
    b.ed_kunde_bv_name->setText(b.ed_kunde_bv_name_p->text());
    // Each parked line is appended anew. Fields the table does not have are passed over, and so is
    // Betrag in any spelling of its case.
    for (const QVariantMap& zeile : GeparkteZeilen()) {
        bon->Append();
        for (auto it = zeile.cbegin(); it != zeile.cend(); ++it)
            if (bon->HasField(it.key()) && it.key().compare(QLatin1String("Betrag"), Qt::CaseInsensitive) != 0)
                bon->SetValue(it.key(), it.value());
        bon->Post();
    }
    // Total and change are shown anew, since the lines came in without the usual sale of an
    // article.
    ShowGesamtbetragDisplay();
    ShowWechselgeld();
}

// Returns false without changing a receipt that has lines or an open card charge; true means that
// all lines of the order were posted.
bool Tfrm_barverkauf::UebernimmBarverkauf(const TBarverkaufAusAuftrag& v) {
    if (!dm_barverkaeufe)
        return false;
    TDataSet* bon = dm_barverkaeufe->tbl_barverkauferfassen;
    if (!bon->Active())
        dm_barverkaeufe->BonOeffnen();
    if (!bon->IsEmpty() || OffeneKartenzahlung)
        return false;
    // Must come before the order numbers and lines are set, because it clears both. It asks
    // nothing here, as an open charge was ruled out above.
    btn_neuerbarverkaufClick(Bon().btn_neuerbarverkauf);
    TBonPanel& b = Bon();
    b.ed_Periode_au_merken->setText(QString::number(v.Periode_au));
    b.ed_Auftrag_nr_merken->setText(QString::number(v.Auftrag_nr));
    for (const TBarverkaufZeile& z : v.Zeilen) {
        bon->Append();
        bon->SetValue(QStringLiteral("Artikel"), z.Artikel);
        bon->SetValue(QStringLiteral("ArtikelName"), z.Artikelname);
        bon->SetValue(QStringLiteral("Preis"), z.Preis);
        bon->SetValue(QStringLiteral("Rabatt"), z.Rabatt);
        bon->SetValue(QStringLiteral("Text"), z.Text);
        bon->SetValue(QStringLiteral("Einheit"), z.Einheit);
        bon->SetValue(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
        bon->SetValue(QStringLiteral("Menge"), z.Menge);
        // The array counts from 0 and the fields from 1: Mengen[0] goes to Menge1 and Mengen[29]
        // to Menge30.
        for (int i = 0; i < 30; ++i)
            bon->SetValue(QStringLiteral("Menge%1").arg(i + 1), z.Mengen[i]);
        // Without a size the field is left as Append made it, instead of being given a 0.
        if (z.Groesse > 0)
            bon->SetValue(QStringLiteral("Groesse"), z.Groesse);
        bon->SetValue(QStringLiteral("Groessenbezeichnung"), z.Groessenbezeichnung);
        bon->SetValue(QStringLiteral("Seriennummer"), z.Seriennummer);
        bon->SetValue(QStringLiteral("Gesamt"), z.Gesamt);
        bon->Post();
    }
    if (!b.ed_kunde_bv->isHidden()) {
        b.ed_kunde_bv->setText(QString::number(v.Kunde));
        TKundenDaten k;
        ReadKundenDaten(QString::number(v.Firma), QString::number(v.Kunde), k);
        // An unknown customer does not stop the handover: his number stays in the field and only
        // the name shows that he was not found.
        b.ed_kunde_bv_name->setText(k.Gefunden ? k.Name_KU : QStringLiteral("kein Kunde angeführt"));
        BonSummenZeigen();
    }
    return true;
}
