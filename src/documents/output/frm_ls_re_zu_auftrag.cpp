/*
 * Lists the delivery notes and invoices of one order side by side and brings the double-clicked
 * document up on screen. The registered opener creates the form, lets `Oeffnen` bind the order's
 * key to both statements and open them, and only then runs the dialog modally. The statements are
 * borrowed from `dm_auftraege`, so they must be closed on every way out, or they would stay open
 * after the form is gone. The double-click handlers read the current record of their statement and
 * take printer, paper, bin and copies from the document editor or from its stored settings.
 */
#include "documents/output/frm_ls_re_zu_auftrag.h"

#include "core/data/dataset.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/formstorage.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/output/dm_auftraege.h"
#include "documents/output/faktura.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_ls_re_zu_auftrag, frm_ls_re_zu_auftrag);

namespace {

// Printer, paper, bin and copies of a page of the document editor ("ls", "re", "zs"): its controls while it
// exists, else what its form storage kept.
struct TDruckwahl {
    QString Drucker, Papier, Zufuhr;
    int Kopien = 1;
};
// The suffix completes both the control name and the settings key: "re" reads the combo box
// `cb_drucker_re`, or the stored value `cb_drucker_re.currentText`. Both ways fall back to
// "Default" and one copy.
TDruckwahl Druckwahl(const QString& sfx) {
    TDruckwahl w;
    // An existing editor wins over the store, so a choice made there counts even if it has not
    // been stored yet.
    if (frm_artikelpositionen) {
        const auto text = [&](const QString& name) {
            auto* c = frm_artikelpositionen->findChild<QComboBox*>(name + sfx);
            return c ? c->currentText() : QStringLiteral("Default");
        };
        w.Drucker = text(QStringLiteral("cb_drucker_"));
        w.Papier = text(QStringLiteral("cb_papier_"));
        w.Zufuhr = text(QStringLiteral("cb_zufuhr_"));
        auto* k = frm_artikelpositionen->findChild<QSpinBox*>(QStringLiteral("ed_anzahl_") + sfx);
        w.Kopien = k ? k->value() : 1;
        return w;
    }
    // The stored keys have the form control.property inside the editor's group; without
    // `beginGroup` they would be looked up at the top level and give only the defaults.
    auto store = OpenProgramSettings();
    store->beginGroup(kBelegEditorSektion);
    w.Drucker = store->value(QStringLiteral("cb_drucker_%1.currentText").arg(sfx), QStringLiteral("Default")).toString();
    w.Papier = store->value(QStringLiteral("cb_papier_%1.currentText").arg(sfx), QStringLiteral("Default")).toString();
    w.Zufuhr = store->value(QStringLiteral("cb_zufuhr_%1.currentText").arg(sfx), QStringLiteral("Default")).toString();
    w.Kopien = store->value(QStringLiteral("ed_anzahl_%1.value").arg(sfx), 1).toInt();
    return w;
}

// The caller code of an invoice shown from here, back to none however the output ends.
class TAufrufKontextWache {
public:
    explicit TAufrufKontextWache(TAufrufKontext kontext) { Session().AufrufKontext = kontext; }
    // The earlier code is not remembered: the end of an inner guard would also clear the code set
    // by an outer one, so guards must not be nested.
    ~TAufrufKontextWache() { Session().AufrufKontext = akKeiner; }
};

}  // namespace

Tfrm_ls_re_zu_auftrag::Tfrm_ls_re_zu_auftrag(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_ls_re_zu_auftrag"));
    setWindowTitle(QStringLiteral("Lieferscheine und Rechnungen zum Auftrag"));
    // With this flag the dialog is deleted when its modal run ends, so nothing may use the pointer
    // after `exec()`.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!dm_auftraege)
        CreateRegisteredInstance(QStringLiteral("dm_auftraege"));
    // The module may still be absent after the attempt to create it. Throwing from the constructor
    // leaves the opener nothing to delete, as its pointer has not been set yet.
    if (!dm_auftraege)
        throw ETestException(QStringLiteral("Das Datenmodul dm_auftraege ist nicht vorhanden."));
    qry_ls_zu_auftrag = dm_auftraege->qry_ls_zu_auftrag;
    qry_re_zu_auftrag = dm_auftraege->qry_re_zu_auftrag;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lieferschein oder Rechnung doppelklicken um Details anzusehen"), this));
    auto* split = new QSplitter(this);
    gr_lieferscheine = Named<TDatenGrid>(split, "gr_lieferscheine");
    gr_rechnungen = Named<TDatenGrid>(split, "gr_rechnungen");
    // The lists hold the few documents of one order; Firma is read but not shown.
    gr_lieferscheine->SetDaten(qry_ls_zu_auftrag, {{QStringLiteral("Periode_ls"), QStringLiteral("Periode")},
                                                   {QStringLiteral("Lieferschein_nr"), QStringLiteral("Lieferschein")},
                                                   {QStringLiteral("Lieferdatum"), QString()}});
    gr_rechnungen->SetDaten(qry_re_zu_auftrag, {{QStringLiteral("Periode_re"), QStringLiteral("Periode")},
                                                {QStringLiteral("Rechnung_nr"), QStringLiteral("Rechnung")},
                                                {QStringLiteral("Rechnungsdatum"), QString()}});
    split->addWidget(gr_lieferscheine);
    split->addWidget(gr_rechnungen);
    // Index 1 is the invoice grid: it takes the extra width when the window grows.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto* fuss = new QHBoxLayout;
    fuss->addWidget(new QLabel(QStringLiteral("Auftrag"), this));
    ed_auftragperiode = MakeEdit(this, "ed_auftragperiode");
    ed_auftrag = MakeEdit(this, "ed_auftrag");
    for (QLineEdit* e : {ed_auftragperiode, ed_auftrag})
        e->setReadOnly(true);
    fuss->addWidget(ed_auftragperiode);
    fuss->addWidget(new QLabel(QStringLiteral("-"), this));
    fuss->addWidget(ed_auftrag);
    fuss->addStretch(1);
    BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("Schliessen"));
    fuss->addWidget(BitBtn1);
    layout->addLayout(fuss);

    FormStorage1 = new TFormStorage(this, QStringLiteral("FormStorage1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // An exception must not escape into Qt's signal dispatch. The double-click handlers start
    // output that can throw, so both run inside `RunGuarded`; the close button needs no such
    // wrapper.
    const auto geschuetzt = [this](void (Tfrm_ls_re_zu_auftrag::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(gr_lieferscheine, &QAbstractItemView::doubleClicked, this, geschuetzt(&Tfrm_ls_re_zu_auftrag::gr_lieferscheineDblClick));
    connect(gr_rechnungen, &QAbstractItemView::doubleClicked, this, geschuetzt(&Tfrm_ls_re_zu_auftrag::gr_rechnungenDblClick));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_ls_re_zu_auftrag::BitBtn1Click);
}

// Also runs when `Oeffnen` threw and the opener deleted the form, where no `closeEvent` comes.
// After a normal close the statements are simply closed a second time.
Tfrm_ls_re_zu_auftrag::~Tfrm_ls_re_zu_auftrag() {
    // The statements belong to the module and outlive the form: they are closed however the form ends.
    if (dm_auftraege)
        FormClose();
}

void Tfrm_ls_re_zu_auftrag::Oeffnen(const TAuftragAufruf& aufruf) {
    // Both statements use the same three parameter names, so one loop serves them. Each is closed
    // first, because it is shared through the module and new values have to be bound before it is
    // opened again.
    for (TBelegAbfrage* q : {qry_ls_zu_auftrag, qry_re_zu_auftrag}) {
        q->Close();
        q->Param(QStringLiteral("pfirma"), aufruf.Firma)
            .Param(QStringLiteral("pperiode"), aufruf.Periode)
            .Param(QStringLiteral("pauftrag"), aufruf.Nummer);
        q->Oeffnen();
    }
    ed_auftragperiode->setText(QString::number(aufruf.Periode));
    ed_auftrag->setText(QString::number(aufruf.Nummer));
}

void Tfrm_ls_re_zu_auftrag::gr_lieferscheineDblClick() {
    TDataSet* q = qry_ls_zu_auftrag;
    // A double click on an empty list has no record to read the document's key from.
    if (!q->Active() || q->IsEmpty())
        return;
    const TDruckwahl w = Druckwahl(QStringLiteral("ls"));
    TAusgabeAuftrag a;
    a.Firma = q->AsInteger(QStringLiteral("Firma"));
    a.Periode = q->AsInteger(QStringLiteral("Periode_ls"));
    a.Nummer = q->AsInteger(QStringLiteral("Lieferschein_nr"));
    a.Drucker = w.Drucker;
    a.Papier = w.Papier;
    a.Zufuhr = w.Zufuhr;
    a.Kopien = w.Kopien;
    a.AufBildschirm = true;
    a.Drucken = true;
    a.Sprache = 0;  // delivery notes of an order are shown in German
    // False means that no rows were found for the note; errors come as exceptions instead.
    if (!BelegAusgeben(TAusgabeRoutine::PrintLieferschein, a))
        ShowMessage(QStringLiteral("keine Daten für Lieferschein gefunden"));
}

void Tfrm_ls_re_zu_auftrag::gr_rechnungenDblClick() {
    TDataSet* q = qry_re_zu_auftrag;
    if (!q->Active() || q->IsEmpty())
        return;
    const TDruckwahl re = Druckwahl(QStringLiteral("re"));
    const TDruckwahl zs = Druckwahl(QStringLiteral("zs"));
    TFakturaArgumente args;
    args.Firma = q->AsInteger(QStringLiteral("Firma"));
    args.PeriodeRe = q->AsInteger(QStringLiteral("Periode_re"));
    // The range holds one invoice: for number 120 it runs from 120 to 120.
    args.VonRechnung = args.BisRechnung = q->AsInteger(QStringLiteral("Rechnung_nr"));
    args.PeriodeLs = -1;
    args.Drucker = re.Drucker;
    args.Papier = re.Papier;
    args.Zufuhr = re.Zufuhr;
    args.Kopien = re.Kopien;
    args.ZsDrucker = zs.Drucker;
    args.ZsPapier = zs.Papier;
    args.ZsZufuhr = zs.Zufuhr;
    args.ZsKopien = zs.Kopien;
    // Output only: viewing an invoice must never turn open delivery notes into new ones.
    // `RunFaktura` then always returns false, which is why its result is not looked at below.
    args.NurAusgabe = true;
    args.Drucken = true;
    args.AufBildschirm = true;
    args.Sprache = frm_artikelpositionen ? frm_artikelpositionen->GetBelegSprache() : 0;
    // Has to stand before `RunFaktura` and live until the handler ends; its destructor resets the
    // code also when the output throws.
    const TAufrufKontextWache kontext(akSammelfaktura);
    RunFaktura(args);
}

void Tfrm_ls_re_zu_auftrag::BitBtn1Click() { close(); }

void Tfrm_ls_re_zu_auftrag::FormClose() {
    qry_ls_zu_auftrag->Close();
    qry_re_zu_auftrag->Close();
}

void Tfrm_ls_re_zu_auftrag::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

void RegisterLsReZuAuftrag() {
    RegisterAuftragOpener(QStringLiteral("Tfrm_ls_re_zu_auftrag"), [](const TAuftragAufruf& aufruf) {
        QPointer<Tfrm_ls_re_zu_auftrag> f = new Tfrm_ls_re_zu_auftrag();
        try {
            f->Oeffnen(aufruf);
        } catch (...) {
            // `exec()` was not reached, so the dialog would not delete itself. The destructor also
            // closes the first statement if only the second one failed to open.
            delete f;
            throw;
        }
        f->exec();
    });
}
