// The order page's overview: the stored orders of the firm in a grid that reads a window of rows, and the
// commands on the current one (output, change, delete, mark done, fulfilment, purchase order).
#include "documents/entry/frm_artikelpositionen.h"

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
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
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
QPixmap Bullet() {
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter maler(&p);
    maler.setRenderHint(QPainter::Antialiasing);
    maler.setPen(Qt::NoPen);
    maler.setBrush(QColor(0, 128, 0));
    maler.drawEllipse(1, 1, 10, 10);
    return p;
}

QVBoxLayout* Spalte(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout()))
        return l;
    return new QVBoxLayout(w);
}

}  // namespace

void Tfrm_artikelpositionen::BaueAuftragsUebersicht() {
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

    QWidget* seite = ts_uebersicht_au;
    auto* spalte = Spalte(seite);
    auto* kopf = new QHBoxLayout;
    rg_anzeige_au = new TRadioGroup(QStringLiteral("Aufträge anzeigen"),
                                    {QStringLiteral("Alle Aufträge"), QStringLiteral("jünger als 6 Monate")}, seite);
    rg_anzeige_au->setObjectName(QStringLiteral("rg_anzeige_au"));
    rg_anzeige_au->SetItemIndex(1);
    kopf->addWidget(rg_anzeige_au);
    // The user filter belongs to the orders: its panel and its switch move onto this page.
    pnl_benutzerfilter->setParent(seite);
    if (auto* l = pnl_benutzerfilter->findChild<QLabel*>())
        l->setText(QStringLiteral("filtern nach Benutzer"));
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
    gr_auftraege->horizontalHeader()->resizeSection(0, 24);
    gr_auftraege->SortierenErlaubt = [this](int column) { return gr_auftraegeTitleBtnClick(column); };
    liste->addWidget(gr_auftraege, 1);
    liste->addWidget(MakeLabel(seite, "lbl_hinweis_au",
                               QStringLiteral("Zuerst Auftrag in der Liste auswählen und dann links entsprechenden Knopf klicken.")));
    mitte->addLayout(liste, 1);
    spalte->insertLayout(1, mitte, 1);
    btn_Auftrag_Aendern->setEnabled(false);

    // "Aufträge nach  Bearbeiter filterbar" is a setting of the order page.
    cb_nachanmeldungfiltern->setText(QStringLiteral("Aufträge nach  Bearbeiter filterbar"));
    cb_nachanmeldungfiltern->setParent(ts_einstellungen_au);
    Spalte(ts_einstellungen_au)->insertWidget(2, cb_nachanmeldungfiltern);

    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(pc_auftraege, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([&] { pc_auftraegeChange(index); }); });
    connect(rg_anzeige_au, &TRadioGroup::Click, this, slot(&Tfrm_artikelpositionen::rg_anzeige_auClick));
    connect(ed_benutzerfilter, &QComboBox::activated, this, slot(&Tfrm_artikelpositionen::ed_benutzerfilterCloseUp));
    connect(gr_auftraege, &TFensterGrid::ZeileGewechselt, this, [this](int row) { RunGuarded([&] { AuftragsUebersichtZeile(row); }); });
    connect(btn_vorschau_au, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_vorschau_auClick));
    connect(btn_druck_au, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_druck_auClick));
    connect(btn_email_au, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_email_auClick));
    connect(btn_Auftrag_Aendern, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_Auftrag_AendernClick));
    connect(btn_Auftragloeschen, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_AuftragloeschenClick));
    connect(btn_auftragfertig, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_auftragfertigClick));
    connect(btn_Lieferschein_erstellen_au, &QPushButton::clicked, this,
            slot(&Tfrm_artikelpositionen::btn_Lieferschein_erstellen_auClick));
    connect(btn_Rechnung_erstellen_au, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_Rechnung_erstellen_auClick));
    connect(btn_ls_re_zuauftrag, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_ls_re_zuauftragClick));
    connect(btn_bestellunggenerieren, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_bestellunggenerierenClick));
    connect(btn_schlussrechnung, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_schlussrechnungClick));
}

// ---- The list -------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::OeffneAuftragsUebersicht(const QVariantList& key) {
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

bool Tfrm_artikelpositionen::AktuellerAuftrag(TUebersichtsAuftrag& a) const {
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

void Tfrm_artikelpositionen::AuftragsUebersichtZeile(int) {
    TUebersichtsAuftrag a;
    btn_Auftrag_Aendern->setEnabled(AktuellerAuftrag(a) && AuftragAenderbar(a.Status));
}

void Tfrm_artikelpositionen::pc_auftraegeChange(int index) {
    if (pc_auftraege->widget(index) == ts_uebersicht_au)
        OeffneAuftragsUebersicht();
}

void Tfrm_artikelpositionen::rg_anzeige_auClick() { OeffneAuftragsUebersicht(); }

void Tfrm_artikelpositionen::ed_benutzerfilterCloseUp() {
    if (cb_nachanmeldungfiltern->isChecked())
        OeffneAuftragsUebersicht();
}

bool Tfrm_artikelpositionen::gr_auftraegeTitleBtnClick(int column) {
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

void Tfrm_artikelpositionen::AuftragAusgeben(bool vorschau) {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, a.Kunde, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    TAusgabeAuftrag auftrag;
    auftrag.Firma = a.Firma;
    auftrag.Periode = a.Periode;
    auftrag.Nummer = a.Nummer;
    auftrag.Drucker = cb_drucker_au->currentText();
    auftrag.Papier = cb_papier_au->currentText();
    auftrag.Zufuhr = cb_zufuhr_au->currentText();
    auftrag.Kopien = ed_anzahl_au->value();
    auftrag.AufBildschirm = vorschau;
    auftrag.Drucken = true;
    auftrag.Sprache = GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintAuftrag, auftrag))
        ShowMessage(kKeineDaten);
}

void Tfrm_artikelpositionen::btn_vorschau_auClick() { AuftragAusgeben(true); }
void Tfrm_artikelpositionen::btn_druck_auClick() { AuftragAusgeben(false); }

void Tfrm_artikelpositionen::btn_email_auClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!HasAusgabe(TAusgabeRoutine::PrintAuftrag) || !HasBelegMail())
        return NichtVerfuegbar();
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(a.Firma, a.Kunde, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    LoescheMailAnhaenge(baAuftrag);
    TAusgabeAuftrag auftrag;
    auftrag.Firma = a.Firma;
    auftrag.Periode = a.Periode;
    auftrag.Nummer = a.Nummer;
    auftrag.Drucker = cb_drucker_au->currentText();
    auftrag.Papier = cb_papier_au->currentText();
    auftrag.Zufuhr = cb_zufuhr_au->currentText();
    auftrag.Kopien = ed_anzahl_au->value();
    auftrag.Pdf = true;
    auftrag.Sprache = GetBelegSprache();
    if (!BelegAusgeben(TAusgabeRoutine::PrintAuftrag, auftrag))
        return ShowMessage(kKeineDaten);
    TBelegMail mail;
    mail.Art = baAuftrag;
    mail.Firma = a.Firma;
    mail.Empfaenger = a.Kunde;
    GetMailSubject(baAuftrag, auftrag.Sprache, mail.Betreff);
    GetMailBody(baAuftrag, auftrag.Sprache, mail.Text);
    BelegMailSenden(mail);
}

// ---- Change -----------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_Auftrag_AendernClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    // The button follows the row; a click that reached a finished order still changes nothing.
    if (!AuftragAenderbar(a.Status))
        return;
    if (!AskYesNo(QStringLiteral("Auftrag %1 ändern ?").arg(a.Nummer)))
        return;
    TErfassungsTabelle* t = Tabelle(baAuftrag);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    ResetPositionen(baAuftrag);
    ResetKopfdaten(baAuftrag);
    const TGespeicherterAuftrag auftrag = LeseAuftrag(a.Periode, a.Nummer, MainDb(), a.Firma);
    if (auftrag.Positionen.isEmpty())
        return ShowMessage(QStringLiteral("keine Daten für Änderung gefunden!"));

    ed_datum_au->setDate(auftrag.Auftragsdatum.date());
    if (auftrag.Kunde != 0) {
        sw_einmalkunde_au->setChecked(false);
        pnl_einmalkunde_au->hide();
        ed_kunde_au->setText(QString::number(auftrag.Kunde));
        ed_kunde_au_name->setText(auftrag.Name_KU);
        ed_rechnungsempfaenger_au->setText(QString::number(auftrag.Rechnungsempfaenger));
        ed_rechnungsempfaenger_au_name->setText(auftrag.Name_Rechnungsempfaenger);
        lbl_strasse_au->setText(auftrag.Strasse_Hnr);
        lbl_plz_ort_au->setText(auftrag.PLZ + QLatin1Char(' ') + auftrag.Ort);
    } else {
        sw_einmalkunde_au->setChecked(true);
        pnl_einmalkunde_au->show();
        ed_einmalkunde_au->setText(auftrag.Name_EKU);
        ed_strasse_au->setText(auftrag.Strasse_Hnr_EKU);
        ed_plz_au->setText(auftrag.PLZ_EKU);
        ed_ort_au->setText(auftrag.Ort_EKU);
        me_lieferadresse_au->setPlainText(auftrag.Lieferadresse_EKU);
    }
    ed_periode_au->setEditText(QString::number(a.Periode));
    ed_auftrag_nummer->setEditText(QString::number(a.Nummer));

    t->Leeren();
    t->Close();
    t->Oeffnen();
    static const QStringList kFelder = [] {
        QStringList f{QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Preis"), QStringLiteral("Rabatt"),
                      QStringLiteral("Text"), QStringLiteral("ArtikelName"), QStringLiteral("Info"), QStringLiteral("Einheit"),
                      QStringLiteral("Einkaufspreis"), QStringLiteral("Zusatztext1"), QStringLiteral("Kopftext"),
                      QStringLiteral("Fusstext")};
        for (int i = 1; i <= 30; ++i)
            f << QStringLiteral("Menge%1").arg(i);
        return f;
    }();
    for (const TAuftragsPosition& p : auftrag.Positionen) {
        // A position whose article left the master data cannot be posted again; it drops out, as it would
        // from any list of the order's articles.
        if (!p.Werte.value(QStringLiteral("Artikel")).toString().trimmed().isEmpty() &&
            p.Werte.value(QStringLiteral("ArtikelEinkaufspreis")).isNull())
            continue;
        t->Append();
        for (const QString& f : kFelder)
            t->SetValue(f, p.Werte.value(f));
        t->SetValue(QStringLiteral("Gesamt"),
                    PositionBetrag(baAuftrag, p.Werte.value(QStringLiteral("Menge")).toDouble(),
                                   p.Werte.value(QStringLiteral("Preis")).toDouble(), p.Werte.value(QStringLiteral("Rabatt")).toDouble()));
        // The note is the order's, kept in each row: the first row that has one gives it back, so a row
        // without a note does not wipe it on the next save.
        const QString hinweis = p.Werte.value(QStringLiteral("Hinweis")).toString();
        if (ed_hinweis_ls->text().isEmpty() && !hinweis.isEmpty())
            ed_hinweis_ls->setText(hinweis);
        t->Post();
    }
    WriteProtokoll(Session().CurrentUser, ProtokollText(QStringLiteral("Auftrag %1;Periode %2 wurde geändert").arg(a.Nummer).arg(a.Periode)),
                   Now());
    lbl_modus_au->setText(kModusAuftragAenderung);
    pc_auftraege->setCurrentWidget(ts_auftrag);
    if (!pnl_einmalkunde_au->isHidden())
        ed_einmalkunde_au->setFocus();
    else
        ed_kunde_au->setFocus();
}

// ---- Delete and mark as done ----------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_AuftragloeschenClick() {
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

void Tfrm_artikelpositionen::btn_auftragfertigClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    const QVariantList key = gr_auftraege->CurrentKey();
    MarkiereAuftragFertig(a.Periode, a.Nummer, MainDb(), a.Firma);
    OeffneAuftragsUebersicht(key);
}

// ---- Forms for the order ------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::AuftragsformOeffnen(int ziel) {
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

void Tfrm_artikelpositionen::btn_Lieferschein_erstellen_auClick() { AuftragsformOeffnen(azLieferschein); }
void Tfrm_artikelpositionen::btn_Rechnung_erstellen_auClick() { AuftragsformOeffnen(azRechnung); }

void Tfrm_artikelpositionen::btn_ls_re_zuauftragClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!OpenAuftragsform(QStringLiteral("Tfrm_ls_re_zu_auftrag"), TAuftragAufruf{a.Firma, a.Periode, a.Nummer, azLieferschein}))
        NichtVerfuegbar();
}

void Tfrm_artikelpositionen::btn_bestellunggenerierenClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    if (!BestellungAusAuftragVerfuegbar())
        return NichtVerfuegbar();
    if (!AskYesNo(QStringLiteral("Bestellung aus Auftrag %1 erstellen?").arg(a.Nummer)))
        return;
    ResetPositionen(baBestellung);
    ResetKopfdaten(baBestellung);
    const TGespeicherterAuftrag auftrag = LeseAuftrag(a.Periode, a.Nummer, MainDb(), a.Firma);
    if (auftrag.Positionen.isEmpty())
        return ShowMessage(QStringLiteral("keine Daten für Bestellung gefunden!"));
    UebergebeBestellungAusAuftrag(BestellungAusAuftrag(auftrag, a.Firma));
}

void Tfrm_artikelpositionen::btn_schlussrechnungClick() {
    TUebersichtsAuftrag a;
    if (!AktuellerAuftrag(a))
        return;
    auto* dialog = new Tfrm_schlussrechnung(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->LadeAuftrag(a.Firma, a.Periode, a.Nummer, a.Kundenname);
    const QString sfx = SprachSuffix(GetBelegSprache());
    for (auto [ziel, basis] : {std::pair{dialog->re_kopftext_re, "re_kopftextvorschlag_re"},
                               std::pair{dialog->re_fusstext_re, "re_fusstextvorschlag_re"}}) {
        auto* vorschlag = findChild<QTextEdit*>(QLatin1String(basis) + sfx);
        ziel->setPlainText(vorschlag ? vorschlag->toPlainText() : QString());
    }
    dialog->exec();
}
