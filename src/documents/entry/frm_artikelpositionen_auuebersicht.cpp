// The order page's overview: the stored orders of the firm in a grid that reads a window of rows, and the
// commands on the current one (output, change, delete, mark done, fulfilment, purchase order); the overview's
// user filter and its switch on the settings tab.
#include "documents/entry/frm_artikelpositionen_auuebersicht.h"

#include "core/data/dataset.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/data/transaction.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/uebergabe.h"
#include "core/ui/bilder.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/entry/frm_artikelpositionen.h"
#include "documents/rules/auftragspeichern.h"
#include "documents/rules/auftragsuebersicht.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/belegtexte.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_schlussrechnung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString kKeineDaten = QStringLiteral("keine Daten für Auftrag gefunden");

// The bullet of a finished order, in the marker column and in the legend.
QPixmap Bullet() { return ZeilenBullet(QColor(0, 128, 0)); }

// The layout of a tab, made when it has none yet.
QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}

}  // namespace

TAuftragsUebersicht::TAuftragsUebersicht(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TAuftragsUebersicht::Aufbauen() {
    qry_auftraege_uebersicht = new TSqlWindowModel(MainDb(), this);
    qry_auftraege_uebersicht->setObjectName(QStringLiteral("qry_auftraege_uebersicht"));
    qry_auftraege_uebersicht->SetSpalten({{QStringLiteral("Status"), QStringLiteral("M")},
                                          {QStringLiteral("Auftragsdatum"), QString()},
                                          {QStringLiteral("Auftrag_nr"), QStringLiteral("Auftrag")},
                                          {QStringLiteral("Kunde"), QString()},
                                          {QStringLiteral("Kundenname"), QString()},
                                          {QStringLiteral("Periode_au"), QStringLiteral("Periode")}});
    qry_auftraege_uebersicht->SetZusatzfelder({QStringLiteral("Firma"), QStringLiteral("Name_EKU"), QStringLiteral("Rechnung_nr"),
                                               QStringLiteral("Lieferschein_nr"), QStringLiteral("Rechnungsempfaenger"),
                                               QStringLiteral("Name_KU"), QStringLiteral("KANU"), QStringLiteral("Benutzer")});
    const QPixmap bullet = Bullet();
    qry_auftraege_uebersicht->Rollen = [bullet](const TSqlWindowModel& m, int row, int column, int role) -> QVariant {
        if (column == 0) {
            if (role == Qt::DisplayRole)
                return QString();
            if (role == Qt::DecorationRole && m.Value(row, QStringLiteral("Status")).toInt() == 1)
                return bullet;
        }
        if (column == 1 && role == Qt::DisplayRole)
            return DateTimeFromVariant(m.Value(row, QStringLiteral("Auftragsdatum"))).date().toString(QStringLiteral("dd.MM.yyyy"));
        return {};
    };

    const TBelegSeite& au = Rahmen().Seite(baAuftrag);
    QWidget* seite = au.pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_au"));
    auto* spalte = Spalte(seite);
    SpeedButton4 = MakeButton(seite, "SpeedButton4", QStringLiteral("?"));
    spalte->addWidget(SpeedButton4, 0, Qt::AlignRight | Qt::AlignTop);
    auto* kopf = new QHBoxLayout;
    rg_anzeige_au = new TRadioGroup(QStringLiteral("Aufträge anzeigen"),
                                    {QStringLiteral("Alle Aufträge"), QStringLiteral("jünger als 6 Monate")}, seite);
    rg_anzeige_au->setObjectName(QStringLiteral("rg_anzeige_au"));
    rg_anzeige_au->SetItemIndex(1);
    kopf->addWidget(rg_anzeige_au);
    // The user filter, shown when the settings' switch is on.
    pnl_benutzerfilter = new QWidget(seite);
    pnl_benutzerfilter->setObjectName(QStringLiteral("pnl_benutzerfilter"));
    auto* filter = new QHBoxLayout(pnl_benutzerfilter);
    filter->addWidget(new QLabel(QStringLiteral("filtern nach Benutzer"), pnl_benutzerfilter));
    ed_benutzerfilter = new QComboBox(pnl_benutzerfilter);
    ed_benutzerfilter->setObjectName(QStringLiteral("ed_benutzerfilter"));
    filter->addWidget(ed_benutzerfilter, 1);
    pnl_benutzerfilter->hide();
    kopf->addWidget(pnl_benutzerfilter);
    kopf->addStretch(1);
    auto* legende = new QHBoxLayout;
    auto* punkt = new QLabel(seite);
    punkt->setPixmap(bullet);
    lbl_legende_au = MakeLabel(seite, "lbl_legende_au", QStringLiteral("Auftrag ist fertig"));
    legende->addWidget(punkt);
    legende->addWidget(lbl_legende_au);
    kopf->addLayout(legende);
    spalte->insertLayout(0, kopf);

    auto* mitte = new QHBoxLayout;
    auto* knoepfe = new QVBoxLayout;
    const auto knopf = [&](const char* name, const QString& text) {
        QPushButton* b = MakeButton(seite, name, text);
        knoepfe->addWidget(b);
        return b;
    };
    btn_vorschau_au = knopf("btn_vorschau_au", QStringLiteral("Auftrag Vorschau"));
    btn_druck_au = knopf("btn_druck_au", QStringLiteral("Auftrag drucken"));
    btn_email_au = knopf("btn_email_au", QStringLiteral("Auftrag mailen"));
    btn_Auftrag_Aendern = knopf("btn_Auftrag_Aendern", QStringLiteral("Auftrag ändern"));
    btn_Auftragloeschen = knopf("btn_Auftragloeschen", QStringLiteral("Auftrag löschen"));
    btn_auftragfertig = knopf("btn_auftragfertig", QStringLiteral("als fertig markieren"));
    btn_Lieferschein_erstellen_au = knopf("btn_Lieferschein_erstellen_au", QStringLiteral("Lieferschein erstellen"));
    btn_Rechnung_erstellen_au = knopf("btn_Rechnung_erstellen_au", QStringLiteral("Rechnung erstellen"));
    btn_ls_re_zuauftrag = knopf("btn_ls_re_zuauftrag", QStringLiteral("LS/RE zu Auftrag"));
    btn_bestellunggenerieren = knopf("btn_bestellunggenerieren", QStringLiteral("Bestellung erstellen"));
    btn_schlussrechnung = knopf("btn_schlussrechnung", QStringLiteral("Abschlag/Schlussre."));
    btn_schlussrechnung->hide();
    knoepfe->addStretch(1);
    mitte->addLayout(knoepfe);
    auto* liste = new QVBoxLayout;
    gr_auftraege = new TFensterGrid(seite);
    gr_auftraege->setObjectName(QStringLiteral("gr_auftraege"));
    gr_auftraege->SetFenster(qry_auftraege_uebersicht);
    SpaltenNachInhalt(gr_auftraege);
    gr_auftraege->horizontalHeader()->resizeSection(0, 24);
    gr_auftraege->SortierenErlaubt = [this](int column) { return gr_auftraegeTitleBtnClick(column); };
    liste->addWidget(gr_auftraege, 1);
    liste->addWidget(MakeLabel(seite, "lbl_hinweis_au",
                               QStringLiteral("Zuerst Auftrag in der Liste auswählen und dann links entsprechenden Knopf klicken.")));
    mitte->addLayout(liste, 1);
    spalte->insertLayout(1, mitte, 1);
    btn_Auftrag_Aendern->setEnabled(false);

    // "Aufträge nach  Bearbeiter filterbar" is a setting of the order page.
    QWidget* einstellungen = au.pc->findChild<QWidget*>(QStringLiteral("ts_einstellungen_au"));
    cb_nachanmeldungfiltern = MakeCheck(einstellungen, "cb_nachanmeldungfiltern", QStringLiteral("Aufträge nach  Bearbeiter filterbar"));
    Spalte(einstellungen)->insertWidget(2, cb_nachanmeldungfiltern);
    // Tab reaches the switch before the order's clerk, as it always did.
    if (auto* bearbeiter = einstellungen->findChild<QWidget*>(QStringLiteral("ed_bearbeiter_au"))) {
        QWidget* davor = bearbeiter->previousInFocusChain();
        while (davor != bearbeiter && davor->focusPolicy() == Qt::NoFocus)
            davor = davor->previousInFocusChain();
        QWidget::setTabOrder(davor, cb_nachanmeldungfiltern);
    }

    connect(au.pc, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([&] { pc_auftraegeChange(index); }); });
    connect(rg_anzeige_au, &TRadioGroup::Click, this, Geschuetzt(&TAuftragsUebersicht::rg_anzeige_auClick));
    connect(ed_benutzerfilter, &QComboBox::activated, this, Geschuetzt(&TAuftragsUebersicht::ed_benutzerfilterCloseUp));
    connect(gr_auftraege, &TFensterGrid::ZeileGewechselt, this, [this](int row) { RunGuarded([&] { AuftragsUebersichtZeile(row); }); });
    connect(btn_vorschau_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_vorschau_auClick));
    connect(btn_druck_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_druck_auClick));
    connect(btn_email_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_email_auClick));
    connect(btn_Auftrag_Aendern, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_Auftrag_AendernClick));
    connect(btn_Auftragloeschen, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_AuftragloeschenClick));
    connect(btn_auftragfertig, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_auftragfertigClick));
    connect(btn_Lieferschein_erstellen_au, &QPushButton::clicked, this,
            Geschuetzt(&TAuftragsUebersicht::btn_Lieferschein_erstellen_auClick));
    connect(btn_Rechnung_erstellen_au, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_Rechnung_erstellen_auClick));
    connect(btn_ls_re_zuauftrag, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_ls_re_zuauftragClick));
    connect(btn_bestellunggenerieren, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_bestellunggenerierenClick));
    connect(btn_schlussrechnung, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::btn_schlussrechnungClick));
    connect(SpeedButton4, &QPushButton::clicked, this, Geschuetzt(&TAuftragsUebersicht::SpeedButton4Click));
}

void TAuftragsUebersicht::ListenGeoeffnet() { RunGuarded([this] { FuelleBenutzerfilter(); }); }

void TAuftragsUebersicht::FuelleBenutzerfilter() {
    pnl_benutzerfilter->hide();
    if (!cb_nachanmeldungfiltern->isChecked())
        return;
    pnl_benutzerfilter->show();
    ed_benutzerfilter->clear();
    TQuery q(MainDb(), QStringLiteral("select ' Alle Benutzer' as Benutzer from Rechte union select Benutzer from Rechte "
                                      "where Type <> 'Administrator' order by Benutzer"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_benutzerfilter->addItem(q.AsString(QStringLiteral("Benutzer")));
    ed_benutzerfilter->setCurrentText(Session().CurrentUser == QLatin1String("Administrator") ? QStringLiteral(" Alle Benutzer")
                                                                                               : Session().CurrentUser);
}

void TAuftragsUebersicht::SpeedButton4Click() { OpenHelpContext(270); }

// ---- The list -------------------------------------------------------------------------------------------

void TAuftragsUebersicht::OeffneAuftragsUebersicht(const QVariantList& key) {
    const QString benutzer = cb_nachanmeldungfiltern->isChecked() ? ed_benutzerfilter->currentText() : QString();
    const QSqlDatabase db = MainDb();
    const TAuftragsUebersichtQuelle quelle = AuftragsUebersichtQuelle(rg_anzeige_au->ItemIndex(), benutzer, DialectOf(db));
    qry_auftraege_uebersicht->SetTable(quelle.Tabelle,
                                       {QStringLiteral("Firma"), QStringLiteral("Periode_au"), QStringLiteral("Auftrag_nr")});
    qry_auftraege_uebersicht->SetFilter(quelle.Filter, quelle.Parameter);
    // Newest period and number first until the user sorts by a title.
    if (qry_auftraege_uebersicht->Sort().isEmpty())
        qry_auftraege_uebersicht->SetSort(QStringLiteral("Periode_au DESC"));
    qry_auftraege_uebersicht->SetDatabase(db);
    gr_auftraege->Aktualisieren(key, 0);
    AuftragsUebersichtZeile(gr_auftraege->CurrentRow());
}

bool TAuftragsUebersicht::AktuellerAuftrag(TUebersichtsAuftrag& a) const {
    const int row = gr_auftraege->CurrentRow();
    if (row < 0 || qry_auftraege_uebersicht->RowCount() == 0)
        return false;
    const auto wert = [&](const char* feld) { return qry_auftraege_uebersicht->Value(row, QLatin1String(feld)); };
    a.Firma = wert("Firma").toInt();
    a.Periode = wert("Periode_au").toInt();
    a.Nummer = wert("Auftrag_nr").toInt();
    a.Kunde = wert("Kunde").toInt();
    a.Status = wert("Status").toInt();
    a.Kundenname = wert("Kundenname").toString();
    return true;
}

void TAuftragsUebersicht::AuftragsUebersichtZeile(int) {
    TUebersichtsAuftrag a;
    btn_Auftrag_Aendern->setEnabled(AktuellerAuftrag(a) && AuftragAenderbar(a.Status));
}

void TAuftragsUebersicht::pc_auftraegeChange(int index) {
    if (Rahmen().Seite(baAuftrag).pc->widget(index)->objectName() == QLatin1String("ts_uebersicht_au"))
        OeffneAuftragsUebersicht();
}

void TAuftragsUebersicht::rg_anzeige_auClick() { OeffneAuftragsUebersicht(); }

void TAuftragsUebersicht::ed_benutzerfilterCloseUp() {
    if (cb_nachanmeldungfiltern->isChecked())
        OeffneAuftragsUebersicht();
}

bool TAuftragsUebersicht::gr_auftraegeTitleBtnClick(int column) {
    if (column == 0)
        return false;
    if (column != 4)
        return true;
    // The name column is worked out per row; its order is that of the joined names.
    const QVariantList key = gr_auftraege->CurrentKey();
    qry_auftraege_uebersicht->SetSort(TDataSet::NextSortText(qry_auftraege_uebersicht->Sort(), QStringLiteral("KANU")));
    gr_auftraege->Aktualisieren(key, 0);
    return false;
}

// ---- Output -----------------------------------------------------------------------------------------------

void TAuftragsUebersicht::AuftragAusgeben(bool vorschau) {
    const TBelegSeite& s = Rahmen().Seite(baAuftrag);
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, a.Kunde, Rahmen().Sprachknoepfe());
    TAusgabeAuftrag auftrag;
    auftrag.Firma = a.Firma;
    auftrag.Periode = a.Periode;
    auftrag.Nummer = a.Nummer;
    auftrag.Drucker = s.cb_drucker->currentText();
    auftrag.Papier = s.cb_papier->currentText();
    auftrag.Zufuhr = s.cb_zufuhr->currentText();
    auftrag.Kopien = s.ed_anzahl->value();
    auftrag.AufBildschirm = vorschau;
    auftrag.Drucken = true;
    auftrag.Sprache = Rahmen().GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintAuftrag, auftrag))
        ShowMessage(kKeineDaten);
}

void TAuftragsUebersicht::btn_vorschau_auClick() { AuftragAusgeben(true); }
void TAuftragsUebersicht::btn_druck_auClick() { AuftragAusgeben(false); }

void TAuftragsUebersicht::btn_email_auClick() {
    const TBelegSeite& s = Rahmen().Seite(baAuftrag);
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!HasAusgabe(TAusgabeRoutine::PrintAuftrag) || !HasBelegMail())
        return NichtVerfuegbar();
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, a.Kunde, Rahmen().Sprachknoepfe());
    LoescheMailAnhaenge(baAuftrag);
    TAusgabeAuftrag auftrag;
    auftrag.Firma = a.Firma;
    auftrag.Periode = a.Periode;
    auftrag.Nummer = a.Nummer;
    auftrag.Drucker = s.cb_drucker->currentText();
    auftrag.Papier = s.cb_papier->currentText();
    auftrag.Zufuhr = s.cb_zufuhr->currentText();
    auftrag.Kopien = s.ed_anzahl->value();
    auftrag.Pdf = true;
    auftrag.Sprache = Rahmen().GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintAuftrag, auftrag))
        return ShowMessage(kKeineDaten);
    TBelegMail mail;
    mail.Art = baAuftrag;
    mail.Firma = a.Firma;
    mail.Empfaenger = a.Kunde;
    Rahmen().GetMailSubject(baAuftrag, auftrag.Sprache, mail.Betreff);
    Rahmen().GetMailBody(baAuftrag, auftrag.Sprache, mail.Text);
    BelegMailSenden(mail);
}

// ---- Change -----------------------------------------------------------------------------------------------

void TAuftragsUebersicht::btn_Auftrag_AendernClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    // The button follows the row; a click that reached a finished order still changes nothing.
    if (!AuftragAenderbar(a.Status))
        return;
    if (!AskYesNo(QStringLiteral("Auftrag %1 ändern ?").arg(a.Nummer)))
        return;
    if (!Rahmen().Tabelle(baAuftrag))
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    Rahmen().ResetPositionen(baAuftrag);
    Rahmen().ResetKopfdaten(baAuftrag);
    const TGespeicherterAuftrag auftrag = LeseAuftrag(a.Periode, a.Nummer, MainDb(), a.Firma);
    if (auftrag.Positionen.isEmpty())
        return ShowMessage(QStringLiteral("keine Daten für Änderung gefunden!"));
    if (!AuftragLaden)
        return NichtVerfuegbar();
    AuftragLaden(auftrag, a.Periode, a.Nummer);
}

// ---- Delete and mark as done ----------------------------------------------------------------------------------

void TAuftragsUebersicht::btn_AuftragloeschenClick() {
    if (!Session().UserRights[brAU_Loeschen])
        return ShowMessage(kKeinRechtAuftragLoeschen);
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    const QString fehler = PruefeAuftragLoeschen(Session().UserRights, a.Periode, a.Nummer, MainDb(), a.Firma);
    if (!fehler.isEmpty())
        return ShowMessage(fehler);
    if (!AskYesNo(QStringLiteral("Auftrag wirklich löschen ?")))
        return;
    const bool geloescht = RunInTransaction(
        MainDb(), QStringLiteral("Auftrag löschen"), [&] { LoescheAuftrag(a.Periode, a.Nummer, MainDb(), a.Firma); },
        [this](const QString& text) { SetStatus(1, text); });
    if (geloescht) {
        SetStatus(1, QStringLiteral("Transaktion erfolgreich"));
        ShowMessage(QStringLiteral("Auftrag wurde gelöscht."));
    }
    OeffneAuftragsUebersicht();
}

void TAuftragsUebersicht::btn_auftragfertigClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    const QVariantList key = gr_auftraege->CurrentKey();
    MarkiereAuftragFertig(a.Periode, a.Nummer, MainDb(), a.Firma);
    OeffneAuftragsUebersicht(key);
}

// ---- Forms for the order ------------------------------------------------------------------------------------

void TAuftragsUebersicht::AuftragsformOeffnen(int ziel) {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    const QVariantList key = gr_auftraege->CurrentKey();
    if (!OpenAuftragsform(QStringLiteral("Tfrm_ls_erstellen"),
                          TAuftragAufruf{a.Firma, a.Periode, a.Nummer, static_cast<TAuftragZiel>(ziel)}))
        return NichtVerfuegbar();
    // The fulfilment may have changed what the list shows of the order.
    OeffneAuftragsUebersicht(key);
}

void TAuftragsUebersicht::btn_Lieferschein_erstellen_auClick() { AuftragsformOeffnen(azLieferschein); }
void TAuftragsUebersicht::btn_Rechnung_erstellen_auClick() { AuftragsformOeffnen(azRechnung); }

void TAuftragsUebersicht::btn_ls_re_zuauftragClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!OpenAuftragsform(QStringLiteral("Tfrm_ls_re_zu_auftrag"), TAuftragAufruf{a.Firma, a.Periode, a.Nummer, azLieferschein}))
        NichtVerfuegbar();
}

void TAuftragsUebersicht::btn_bestellunggenerierenClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!BestellungAusAuftragVerfuegbar())
        return NichtVerfuegbar();
    if (!AskYesNo(QStringLiteral("Bestellung aus Auftrag %1 erstellen?").arg(a.Nummer)))
        return;
    Rahmen().ResetPositionen(baBestellung);
    Rahmen().ResetKopfdaten(baBestellung);
    const TGespeicherterAuftrag auftrag = LeseAuftrag(a.Periode, a.Nummer, MainDb(), a.Firma);
    if (auftrag.Positionen.isEmpty())
        return ShowMessage(QStringLiteral("keine Daten für Bestellung gefunden!"));
    UebergebeBestellungAusAuftrag(BestellungAusAuftrag(auftrag, a.Firma));
}

void TAuftragsUebersicht::btn_schlussrechnungClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    auto* dialog = new Tfrm_schlussrechnung(&Rahmen());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->LadeAuftrag(a.Firma, a.Periode, a.Nummer, a.Kundenname);
    dialog->re_kopftext_re->setPlainText(Rahmen().Textvorschlag(QStringLiteral("re"), true));
    dialog->re_fusstext_re->setPlainText(Rahmen().Textvorschlag(QStringLiteral("re"), false));
    dialog->exec();
}
