// The offer templates: saved from and loaded into the offer header, listed and deleted on the overview tab.
#include "documents/entry/frm_artikelpositionen_anvorlagen.h"

#include "core/data/dataset.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/belege.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/ui/controls.h"
#include "core/ui/eingabe.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/entry/frm_vorlagenauswahl.h"
#include "documents/rules/angebotsvorlagen.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/rules/positionspreis.h"
#include "core/rules/prices.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QCheckBox>

// Moves header texts and positions between the offer entry and the stored templates. Aufbauen puts
// its widgets into panels that the offer page and the overview tab have built, so both must exist
// before it runs. Saving posts the open row, then collects the header fields and the rows; loading
// checks firm and customer, lets a modal picker fill the table through callbacks, and afterwards
// offers to replace outdated prices. The Kopf fields must be plugged in before a save or load,
// because the handlers use them directly. The list is read again when its tab comes forward and
// after a deletion.
TAngebotsVorlagen::TAngebotsVorlagen(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TAngebotsVorlagen::Aufbauen() {
    // Saved and loaded beside the template title of the header.
    TBelegSeite& s = Rahmen().Seite(baAngebot);
    btn_vorlagespeichern = MakeButton(s.pnl_kopf, "btn_vorlagespeichern", QStringLiteral("als Vorlage speichern"));
    btn_vorlageladen = MakeButton(s.pnl_kopf, "btn_vorlageladen", QStringLiteral("Vorlage holen"));
    // Without a grid layout the two buttons still exist and are connected; they are just not
    // placed in a cell.
    if (auto* kopf = qobject_cast<QGridLayout*>(s.pnl_kopf->layout())) {
        kopf->addWidget(btn_vorlagespeichern, 6, 4);
        kopf->addWidget(btn_vorlageladen, 6, 5);
    }
    // The one-time panel has its own "Vorlage holen".
    if (auto* eku = qobject_cast<QFormLayout*>(s.pnl_einmalkunde->layout())) {
        // Stays null when the panel has no form layout. It shares the handler of the header
        // button, which finds out from sw_einmalkunde which kind of customer applies.
        btn_vorlageladen_eku = MakeButton(s.pnl_einmalkunde, "btn_vorlageladen_eku", QStringLiteral("Vorlage holen"));
        eku->addRow(btn_vorlageladen_eku);
        connect(btn_vorlageladen_eku, &QPushButton::clicked, this, Geschuetzt(&TAngebotsVorlagen::btn_vorlageladenClick));
    }
    connect(btn_vorlagespeichern, &QPushButton::clicked, this, Geschuetzt(&TAngebotsVorlagen::btn_vorlagespeichernClick));
    connect(btn_vorlageladen, &QPushButton::clicked, this, Geschuetzt(&TAngebotsVorlagen::btn_vorlageladenClick));

    // The list on the overview tab, in the place the overview keeps for it.
    QTabWidget* pc = s.pc;
    // Tab and panel are found by object name and used directly below, so both must already exist
    // under exactly these names.
    QWidget* tab = pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_an"));
    QWidget* ort = tab->findChild<QWidget*>(QStringLiteral("pnl_vorlagen"));
    auto* vorlagen = qobject_cast<QVBoxLayout*>(ort->layout());
    gr_vorlagen = new QTableWidget(0, 1, ort);
    gr_vorlagen->setObjectName(QStringLiteral("gr_vorlagen"));
    gr_vorlagen->setHorizontalHeaderLabels({QStringLiteral("Vorlagen-Titel")});
    gr_vorlagen->horizontalHeader()->setStretchLastSection(true);
    gr_vorlagen->verticalHeader()->hide();
    gr_vorlagen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_vorlagen->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_vorlagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BitBtn9 = MakeButton(ort, "BitBtn9", QStringLiteral("Vorlage löschen"));
    // Stretch 1 gives the table the spare height; the button below keeps its own.
    vorlagen->addWidget(gr_vorlagen, 1);
    vorlagen->addWidget(BitBtn9);
    connect(BitBtn9, &QPushButton::clicked, this, Geschuetzt(&TAngebotsVorlagen::BitBtn9Click));
    // The list is read whenever the overview tab comes to the front.
    connect(pc, &QTabWidget::currentChanged, this, [this, pc, tab](int index) {
        // Compared by widget and not by index, so reordering the tabs does not break the reload.
        if (pc->widget(index) == tab)
            RunGuarded([this] { LadeVorlagenliste(); });
    });
}

// ---- Templates -------------------------------------------------------------------------------------

void TAngebotsVorlagen::btn_vorlagespeichernClick() {
    TErfassungsTabelle* t = Rahmen().Tabelle(baAngebot);
    if (!t || !t->Active())
        return;
    // A row still being edited has to be settled before the rows are read. Without an article it
    // is cancelled, otherwise posted, so a half-started blank row does not get into the template.
    if (t->State() == dsEdit || t->State() == dsInsert) {
        if (t->AsString(QStringLiteral("Artikel")).trimmed().isEmpty())
            t->Cancel();
        else
            t->Post();
    }
    // Tested after the Cancel above, which may have taken away the only row.
    if (t->IsEmpty())
        return;
    TVorlagenKopf kopf;
    // The switch picks the title field here just as the load callback does, so a title is read
    // from the field it would be loaded into.
    kopf.AngebotsTitel = (Rahmen().Seite(baAngebot).sw_einmalkunde->isChecked() ? Kopf.TitelEinmalkunde : Kopf.Titel)->text().trimmed();
    kopf.Kopftext = Kopf.Kopftext->toPlainText();
    kopf.Fusstext = Kopf.Fusstext->toPlainText();
    // Remembered before the rows are read and restored after, so the user stays on the same row.
    const TDataSet::TPosition pos = t->Position();
    const QList<TVorlagenZeile> zeilen = LeseVorlagenZeilen();
    t->RestorePosition(pos);
    // Status texts from the save go to status panel 1. If the template title is missing, the focus
    // moves to its field so that it can be typed in.
    if (SpeichereVorlage(Kopf.Vorlagentitel->text(), kopf, zeilen, [this](const QString& text) { SetStatus(1, text); }) ==
        TVorlageGespeichert::TitelFehlt)
        Kopf.Vorlagentitel->setFocus();
}

// Works in three stages: check right, firm and customer; let the picker load a template; compare
// the loaded prices. A failed check returns before the picker opens.
void TAngebotsVorlagen::btn_vorlageladenClick() {
    if (!Session().UserRights[brAN_Erfassung])
        return;
    TBelegSeite& s = Rahmen().Seite(baAngebot);
    QLineEdit* ed_firma = Rahmen().ed_firma;
    TFirmenDaten firma;
    ReadFirmenDaten(Session().CurrentFirma, firma);
    if (!firma.Gefunden) {
        ShowMessage(QStringLiteral("Firma existiert nicht!"));
        return;
    }
    Session().CurrentWaehrungskuerzel = firma.Waehrungskuerzel;
    // The customer checks below get the firm from this field, so it must hold the current firm
    // first.
    ed_firma->setText(QString::number(Session().CurrentFirma));
    const bool einmalkunde = s.sw_einmalkunde->isChecked();
    if (einmalkunde) {
        if (s.ed_einmalkunde->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Name für Einmalkunde eingeben!"));
            s.ed_einmalkunde->setFocus();
            return;
        }
        // Has to run before the check, whose failure is reported as a missing customer 0.
        EnsureEinmalkunde(Session().CurrentFirma);
        if (!CheckKundeEingabe(ed_firma, s.ed_einmalkunde_nummer, 0, s.ed_einmalkunde)) {
            ShowMessage(QStringLiteral("Kunde 0 für Einmalkunde existiert nicht!\r\rLegen sie einen Kunden mit Nummer 0 an."));
            return;
        }
    } else {
        // Returns void, so each check can show its message, set the focus and leave the handler in
        // one statement.
        const auto fehler = [](QLineEdit* feld, const QString& text) {
            ShowMessage(text);
            feld->setFocus();
        };
        if (s.ed_kunde->text().trimmed().isEmpty())
            return fehler(s.ed_kunde, QStringLiteral("zuerst bitte einen Kunden eingeben!"));
        if (s.ed_rechnungsempfaenger->text().trimmed().isEmpty())
            return fehler(s.ed_rechnungsempfaenger, QStringLiteral("zuerst bitte einen Rechnungsempfänger eingeben!"));
        if (s.ed_kunde->text().trimmed() == QLatin1String("0"))
            return fehler(s.ed_kunde, QStringLiteral("Kunde 0 ist für Einmalkunde reserviert!"));
        // The recipient is checked only once the customer has passed.
        if (!CheckKundeEingabe(ed_firma, s.ed_kunde, 0, s.ed_kunde) ||
            !CheckKundeEingabe(ed_firma, s.ed_rechnungsempfaenger, 0, s.ed_rechnungsempfaenger))
            return;
    }
    TErfassungsTabelle* t = Rahmen().Tabelle(baAngebot);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));

    // Bundles what the picker needs to fill the offer: the table, the header confirmation, the
    // header fields and the focus. The picker thus does not have to know this page.
    TVorlagenZiel ziel;
    ziel.Tabelle = t;
    ziel.KopfOk = [this, &s] {
        // The page's header confirmation; the positions open only when it accepted the header.
        Rahmen().KopfOk(baAngebot);
        return s.pnl_details->isEnabled();
    };
    ziel.Kopf = [this, &s](const QString& vorlagentitel, const QString& kopftext, const QString& fusstext, const QString& angebotstitel) {
        Kopf.Vorlagentitel->setText(vorlagentitel);
        Kopf.Kopftext->setPlainText(kopftext);
        Kopf.Fusstext->setPlainText(fusstext);
        QLineEdit* titel = s.sw_einmalkunde->isChecked() ? Kopf.TitelEinmalkunde : Kopf.Titel;
        // Only an empty title is filled. With "Dach Nord" typed in and "Dach" in the template,
        // "Dach Nord" stays; template title, head text and foot text are overwritten in any case.
        if (titel->text().trimmed().isEmpty())
            titel->setText(angebotstitel);
    };
    ziel.FokusArtikel = [&s] { s.ed_artikel->setFocus(); };
    auto* picker = new Tfrm_vorlagenauswahl(ziel, &Rahmen());
    picker->exec();

    // The template's prices are those of the day it was saved: the customer's current ones are offered.
    if (!t->Active() || t->IsEmpty())
        return;
    const int kunde = PreisKunde(einmalkunde, s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(), Session().StatistikAufRechnungsempfaenger);
    const QList<TVorlagenZeile> zeilen = LeseVorlagenZeilen();
    // Prices are compared for the offer date at 00:00, not for today, so an offer dated ahead or
    // back gets the prices of its own day.
    const QList<TVorlagenPreis> abweichend = VorlagenPreiseAbgleichen(zeilen, kunde, QDateTime(s.ed_datum->date(), QTime(0, 0)));
    // With no differing price the question is not asked at all; answering no keeps the template's
    // prices.
    if (abweichend.isEmpty() || !AskYesNo(VorlagenPreisFrage(abweichend.size())))
        return;
    const TDataSet::TPosition pos = t->Position();
    for (const TVorlagenPreis& p : abweichend) {
        // The loop edits rows but neither adds nor removes one, so the row numbers from the
        // comparison stay valid to the end.
        t->MoveTo(p.Zeile);
        t->Edit();
        t->SetValue(QStringLiteral("Preis"), p.NeuerPreis);
        t->SetValue(QStringLiteral("Rabatt"), p.NeuerRabatt);
        t->SetValue(QStringLiteral("Info"), p.NeueInfo);
        // The row stores its total, so it must be worked out again from the row's quantity and the
        // new price and discount.
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(baAngebot, t->AsFloat(QStringLiteral("Menge")), p.NeuerPreis, p.NeuerRabatt));
        t->Post();
    }
    t->RestorePosition(pos);
}

void TAngebotsVorlagen::BitBtn9Click() {
    // Is -1 when no row is current, which the test below treats like an empty list.
    const int r = gr_vorlagen->currentRow();
    if (gr_vorlagen->rowCount() == 0 || r < 0) {
        // Without the right the message comes in any case.
        if (!Session().UserRights[brAN_Vorlage_Loeschen])
            ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Vorlagen zu löschen!"));
        return;
    }
    // The title is all that identifies the template. The list is read again only if the deletion
    // reports success.
    if (LoescheVorlage(gr_vorlagen->item(r, 0)->text()))
        LadeVorlagenliste();
}

void TAngebotsVorlagen::LadeVorlagenliste() {
    gr_vorlagen->setRowCount(0);
    // Distinct, because a title can stand on several rows: a template stored with five rows
    // appears once.
    TQuery q(MainDb(), QStringLiteral("select distinct VorlagenTitel from AngeboteVorlagen order by VorlagenTitel"));
    for (q.Open(); !q.Eof(); q.Next()) {
        // The count before the insert is the index of the new row, 0 for the first.
        const int r = gr_vorlagen->rowCount();
        gr_vorlagen->insertRow(r);
        gr_vorlagen->setItem(r, 0, new QTableWidgetItem(q.AsString(QStringLiteral("VorlagenTitel"))));
    }
    // Makes row 0 current, so BitBtn9Click has a template to work on without a click in the list.
    if (gr_vorlagen->rowCount() > 0)
        gr_vorlagen->selectRow(0);
}
