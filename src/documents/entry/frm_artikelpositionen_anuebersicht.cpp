// The offer page's overview: the stored offers of the firm in a window grid, their change, duplicate,
// delete, output and conversion into a delivery note, order or invoice.
#include "documents/entry/frm_artikelpositionen_anuebersicht.h"

#include "documents/entry/frm_artikelpositionen.h"

#include "core/data/query.h"
#include "core/data/sqlwindowmodel.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/fenstergrid.h"
#include "core/ui/hilfe.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/rules/angebotsuebersicht.h"
#include "documents/rules/angebotsvorlagen.h"
#include "documents/entry/ausgabehilfen.h"
#include "documents/rules/belegabfrage.h"
#include "documents/rules/belegausgabe.h"
#include "documents/rules/erfassungsdienste.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_textbaustein.h"
#include "documents/rules/textbausteine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TAngebotsUebersicht::TAngebotsUebersicht(Tfrm_artikelpositionen& rahmen) : TEditorSeite(rahmen) {}

void TAngebotsUebersicht::Aufbauen() {
    QTabWidget* pc = Rahmen().Seite(baAngebot).pc;
    QWidget* tab = m_tab = pc->findChild<QWidget*>(QStringLiteral("ts_uebersicht_an"));
    auto* spalte = qobject_cast<QVBoxLayout*>(tab->layout());
    if (!spalte)
        spalte = new QVBoxLayout(tab);
    spalte->addWidget(MakeLabel(tab, "lbl_hinweis_an",
                                QStringLiteral("Zuerst Angebot in der Liste auswählen und dann links entsprechenden Knopf klicken.")));
    spalte->addWidget(MakeLabel(tab, "lbl_hinweis_an2",
                                QStringLiteral("Werden Lieferschein (oder Auftrag) und Rechnung gewünscht, zuerst den Lieferschein (oder "
                                               "Auftrag) erzeugen und die Rechnung dann in dessen Übersicht erstellen.")));
    auto* zeile = new QHBoxLayout;
    auto* knoepfe = new QVBoxLayout;
    btn_angebot_aendern = MakeButton(tab, "btn_angebot_aendern", QStringLiteral("Angebot ändern"));
    btn_angebot_duplikat = MakeButton(tab, "btn_angebot_duplikat", QStringLiteral("Angebot duplizieren"));
    btn_Angebotloeschen = MakeButton(tab, "btn_Angebotloeschen", QStringLiteral("Angebot löschen"));
    btn_AngebotVorschau = MakeButton(tab, "btn_AngebotVorschau", QStringLiteral("Angebot Vorschau"));
    btn_an_drucken = MakeButton(tab, "btn_an_drucken", QStringLiteral("Angebot drucken"));
    btn_angebot_mailen_ue = MakeButton(tab, "btn_angebot_mailen_ue", QStringLiteral("Angebot mailen"));
    btn_lieferschein_erstellen_an = MakeButton(tab, "btn_lieferschein_erstellen_an", QStringLiteral("Lieferschein erzeug."));
    btn_auftrag_erstellen_an = MakeButton(tab, "btn_auftrag_erstellen_an", QStringLiteral("Auftrag erzeugen"));
    btn_rechnung_erstellen_an = MakeButton(tab, "btn_rechnung_erstellen_an", QStringLiteral("Rechnung erzeugen"));
    cb_ohneendpreis2 = MakeCheck(tab, "cb_ohneendpreis2", QStringLiteral("Endpreis nicht drucken"));
    for (QWidget* w : std::initializer_list<QWidget*>{btn_angebot_aendern, btn_angebot_duplikat, btn_Angebotloeschen, btn_AngebotVorschau,
                                                      btn_an_drucken, btn_angebot_mailen_ue, cb_ohneendpreis2,
                                                      btn_lieferschein_erstellen_an, btn_auftrag_erstellen_an,
                                                      btn_rechnung_erstellen_an})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    zeile->addLayout(knoepfe);

    auto* mitte = new QVBoxLayout;
    auto* filter = new QHBoxLayout;
    rg_anzeige_an = new TRadioGroup(QStringLiteral("Angebote anzeigen"),
                                    {QStringLiteral("Alle Angebote"), QStringLiteral("jünger als 6 Monate")}, tab);
    rg_anzeige_an->setObjectName(QStringLiteral("rg_anzeige_an"));
    rg_anzeige_an->SetItemIndex(0);
    SpeedButton9 = MakeButton(tab, "SpeedButton9", QStringLiteral("?"));
    filter->addWidget(rg_anzeige_an);
    filter->addStretch(1);
    filter->addWidget(SpeedButton9);
    mitte->addLayout(filter);
    qry_angebote_uebersicht_an = new TSqlWindowModel(QSqlDatabase(), &Rahmen());
    qry_angebote_uebersicht_an->setObjectName(QStringLiteral("qry_angebote_uebersicht_an"));
    qry_angebote_uebersicht_an->SetSpalten({{QStringLiteral("Status"), QStringLiteral("M")},
                                            {QStringLiteral("Angebotsdatum"), QString()},
                                            {QStringLiteral("Angebot_nr"), QStringLiteral("Angebot")},
                                            {QStringLiteral("Angebotstitel"), QStringLiteral("Titel")},
                                            {QStringLiteral("Kunde"), QString()},
                                            {QStringLiteral("Kundenname"), QString()},
                                            {QStringLiteral("Periode_an"), QStringLiteral("Periode Ang.")}});
    qry_angebote_uebersicht_an->SetZusatzfelder({QStringLiteral("KANU"), QStringLiteral("Name_EKU"), QStringLiteral("Name_KU")});
    gr_angebote = new TFensterGrid(tab);
    gr_angebote->setObjectName(QStringLiteral("gr_angebote"));
    gr_angebote->SetFenster(qry_angebote_uebersicht_an);
    SpaltenNachInhalt(gr_angebote);
    gr_angebote->setColumnHidden(0, true);
    gr_angebote->SortierenErlaubt = [this](int column) {
        RunGuarded([this, column] { gr_angeboteTitleBtnClick(column); });
        return false;
    };
    mitte->addWidget(gr_angebote, 1);
    zeile->addLayout(mitte, 3);

    // The template list's place.
    pnl_vorlagen = new QWidget(tab);
    pnl_vorlagen->setObjectName(QStringLiteral("pnl_vorlagen"));
    new QVBoxLayout(pnl_vorlagen);
    pnl_vorlagen->layout()->setContentsMargins(0, 0, 0, 0);
    zeile->addWidget(pnl_vorlagen, 1);
    spalte->addLayout(zeile, 1);
    const std::pair<QPushButton*, void (TAngebotsUebersicht::*)()> befehle[] = {
        {btn_angebot_aendern, &TAngebotsUebersicht::btn_angebot_aendernClick},
        {btn_angebot_duplikat, &TAngebotsUebersicht::btn_angebot_duplikatClick},
        {btn_Angebotloeschen, &TAngebotsUebersicht::btn_AngebotloeschenClick},
        {btn_AngebotVorschau, &TAngebotsUebersicht::btn_AngebotVorschauClick},
        {btn_an_drucken, &TAngebotsUebersicht::btn_an_druckenClick},
        {btn_angebot_mailen_ue, &TAngebotsUebersicht::btn_angebot_mailen_ueClick},
        {btn_lieferschein_erstellen_an, &TAngebotsUebersicht::btn_lieferschein_erstellen_anClick},
        {btn_auftrag_erstellen_an, &TAngebotsUebersicht::btn_auftrag_erstellen_anClick},
        {btn_rechnung_erstellen_an, &TAngebotsUebersicht::btn_rechnung_erstellen_anClick},
        {SpeedButton9, &TAngebotsUebersicht::SpeedButton9Click}};
    for (const auto& [knopf, handler] : befehle)
        connect(knopf, &QPushButton::clicked, this, Geschuetzt(handler));
    connect(rg_anzeige_an, &TRadioGroup::Click, this, Geschuetzt(&TAngebotsUebersicht::rg_anzeige_anClick));
    connect(pc, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([this, index] { pc_angeboteChange(index); }); });
}

void TAngebotsUebersicht::pc_angeboteChange(int index) {
    if (Rahmen().Seite(baAngebot).pc->widget(index) == m_tab)
        rg_anzeige_anClick();
}

// ---- Overview --------------------------------------------------------------------------------------

void TAngebotsUebersicht::rg_anzeige_anClick() {
    TSqlWindowModel* m = qry_angebote_uebersicht_an;
    const QVariantList key = gr_angebote->CurrentKey();
    m->SetDatabase(MainDb());
    m->SetTable(AngebotsUebersichtQuelle(DialectOf(MainDb())),
                {QStringLiteral("Firma"), QStringLiteral("Periode_an"), QStringLiteral("Angebot_nr")});
    m->SetFilter(kAngebotsUebersichtFilter,
                 {{QStringLiteral("pfirma"), Session().CurrentFirma}, {QStringLiteral("pdatum"), AngebotsUebersichtAb(rg_anzeige_an->ItemIndex())}});
    if (m->Sort().isEmpty())
        m->SetSort(QStringLiteral("Periode_an DESC,Angebot_nr DESC"));
    gr_angebote->Aktualisieren(key, 0);
}

void TAngebotsUebersicht::gr_angeboteTitleBtnClick(int column) {
    TSqlWindowModel* m = qry_angebote_uebersicht_an;
    if (column <= 0 || column >= m->columnCount())
        return;
    const QStringList felder{QString(), QStringLiteral("Angebotsdatum"), QStringLiteral("Angebot_nr"), QStringLiteral("Angebotstitel"),
                             QStringLiteral("Kunde"), QStringLiteral("Kundenname"), QStringLiteral("Periode_an")};
    const QVariantList key = gr_angebote->CurrentKey();
    m->SetSort(AngebotsUebersichtSortierung(m->Sort(), column, felder.value(column)));
    gr_angebote->Aktualisieren(key, 0);
}

bool TAngebotsUebersicht::UebersichtZeile(int& firma, int& periode, int& nummer, int& kunde) const {
    TSqlWindowModel* m = qry_angebote_uebersicht_an;
    const int r = gr_angebote->CurrentRow();
    if (!m || m->RowCount() == 0 || r < 0)
        return false;
    firma = m->Value(r, QStringLiteral("Firma")).toInt();
    periode = m->Value(r, QStringLiteral("Periode_an")).toInt();
    nummer = m->Value(r, QStringLiteral("Angebot_nr")).toInt();
    kunde = m->Value(r, QStringLiteral("Kunde")).toInt();
    return true;
}

void TAngebotsUebersicht::AngebotAendernOderDuplizieren(bool duplikat) {
    int firma = 0, periode = 0, nummer = 0, kunde = 0;
    if (!UebersichtZeile(firma, periode, nummer, kunde))
        return;
    if (!AngebotLaden) {
        NichtVerfuegbar();
        return;
    }
    if (!AskYesNo(QStringLiteral("Angebot %1").arg(nummer) + (duplikat ? QStringLiteral(" duplizieren ?") : QStringLiteral(" ändern ?"))))
        return;
    AngebotLaden(periode, nummer, duplikat);
}

void TAngebotsUebersicht::btn_angebot_aendernClick() { AngebotAendernOderDuplizieren(false); }
void TAngebotsUebersicht::btn_angebot_duplikatClick() { AngebotAendernOderDuplizieren(true); }

void TAngebotsUebersicht::btn_AngebotloeschenClick() {
    if (!Session().UserRights[brAN_Loeschen]) {
        ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Angebote zu löschen!"));
        return;
    }
    int firma = 0, periode = 0, nummer = 0, kunde = 0;
    if (!UebersichtZeile(firma, periode, nummer, kunde))
        return;
    LoescheGespeichertesAngebot(firma, periode, nummer, [this](const QString& text) { SetStatus(1, text); });
    rg_anzeige_anClick();
}

void TAngebotsUebersicht::AngebotAusgeben(int wie) {
    int firma = 0, periode = 0, nummer = 0, kunde = 0;
    if (!UebersichtZeile(firma, periode, nummer, kunde))
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(firma, kunde, Rahmen().Sprachknoepfe());
    const TBelegSeite& s = Rahmen().Seite(baAngebot);
    TAusgabeAuftrag a;
    a.Firma = firma;
    a.Periode = periode;
    a.Nummer = nummer;
    a.Drucker = s.cb_drucker ? s.cb_drucker->currentText() : QString();
    a.Papier = s.cb_papier ? s.cb_papier->currentText() : QString();
    a.Zufuhr = s.cb_zufuhr ? s.cb_zufuhr->currentText() : QString();
    a.Kopien = s.ed_anzahl ? s.ed_anzahl->value() : 1;
    a.OhneEndpreis = cb_ohneendpreis2->isChecked();
    a.Sprache = Rahmen().GetBelegSprache();
    if (wie == 0) {
        a.Drucken = true;
        a.AufBildschirm = true;
    } else if (wie == 1) {
        a.Drucken = true;
    } else {
        LoescheMailAnhaenge(baAngebot);
        a.Pdf = true;
    }
    if (!BelegAusgeben(TAusgabeRoutine::PrintAngebot, a)) {
        ShowMessage(QStringLiteral("keine Daten für Angebot gefunden"));
        return;
    }
    if (wie != 2)
        return;
    TBelegMail m;
    m.Art = baAngebot;
    m.Firma = firma;
    m.Empfaenger = kunde;
    Rahmen().GetMailSubject(baAngebot, a.Sprache, m.Betreff);
    Rahmen().GetMailBody(baAngebot, a.Sprache, m.Text);
    BelegMailSenden(m);
}

void TAngebotsUebersicht::btn_AngebotVorschauClick() { AngebotAusgeben(0); }
void TAngebotsUebersicht::btn_an_druckenClick() { AngebotAusgeben(1); }
void TAngebotsUebersicht::btn_angebot_mailen_ueClick() { AngebotAusgeben(2); }

void TAngebotsUebersicht::AngebotUmwandeln(TBelegArt ziel) {
    const TAngebotsUmwandlung u = AngebotsUmwandlung(ziel);
    if (!Session().UserRights[u.Recht]) {
        ShowMessage(u.OhneRecht);
        return;
    }
    int firma = 0, periode = 0, nummer = 0, kunde = 0;
    if (!UebersichtZeile(firma, periode, nummer, kunde))
        return;
    if (!AskYesNo(QStringLiteral("Aus Angebot %1").arg(nummer) + u.Frage))
        return;
    Rahmen().ResetPositionen(ziel);
    Rahmen().ResetKopfdaten(ziel);
    const std::optional<TGespeichertesAngebot> angebot = LeseGespeichertesAngebot(periode, nummer, MainDb(), firma);
    if (!angebot) {
        ShowMessage(u.KeineDaten);
        return;
    }
    TBelegSeite& s = Rahmen().Seite(ziel);
    const TAngebotsKopf& k = angebot->Kopf;
    if (k.Kunde != 0) {
        s.ed_kunde->setText(QString::number(k.Kunde));
        s.ed_kunde_name->setText(k.Name_KU);
        s.ed_rechnungsempfaenger->setText(QString::number(k.Rechnungsempfaenger));
        s.ed_rechnungsempfaenger_name->setText(k.Name_Rechnungsempfaenger);
        s.lbl_strasse->setText(k.Strasse_Hnr);
        s.lbl_plz_ort->setText(k.PLZ + QLatin1Char(' ') + k.Ort);
        s.sw_einmalkunde->setChecked(false);
        s.pnl_einmalkunde->hide();
        // The invoice takes the customer's payment slip choice.
        if (ziel == baRechnung && s.sw_zahlschein)
            s.sw_zahlschein->setChecked(k.Zahlschein);
    } else {
        s.ed_einmalkunde->setText(k.Name_EKU);
        s.ed_strasse->setText(k.Strasse_Hnr_EKU);
        s.ed_plz->setText(k.PLZ_EKU);
        s.ed_ort->setText(k.Ort_EKU);
        s.sw_einmalkunde->setChecked(true);
        s.pnl_einmalkunde->show();
        if (s.sw_zahlschein && s.cb_zahlschein_einmalkunde)
            s.sw_zahlschein->setChecked(s.cb_zahlschein_einmalkunde->isChecked());
    }

    TErfassungsTabelle* t = Rahmen().Tabelle(ziel);
    if (!t)
        throw ETestException(QStringLiteral("Tabelle für Artikelpositionen nicht geöffnet!"));
    t->Leeren();
    t->Close();
    t->Oeffnen();
    for (const TAngebotsPosition& p : ArtikelZeilen(angebot->Zeilen)) {
        const TErfassungsZeile& z = p.Zeile;
        t->Append();
        t->SetValue(QStringLiteral("Artikel"), z.Artikel);
        t->SetValue(QStringLiteral("ArtikelName"), z.ArtikelName);
        t->SetValue(QStringLiteral("Einheit"), p.Einheit);
        t->SetValue(QStringLiteral("Menge"), z.Menge);
        for (int i = 0; i < int(z.Mengen.size()); ++i)
            t->SetValue(QStringLiteral("Menge%1").arg(i + 1), z.Mengen[i]);
        t->SetValue(QStringLiteral("Preis"), z.Preis);
        t->SetValue(QStringLiteral("Rabatt"), z.Rabatt);
        t->SetValue(QStringLiteral("Text"), z.Text);
        t->SetValue(QStringLiteral("Info"), z.Info);
        t->SetValue(QStringLiteral("Gesamt"), PositionBetrag(ziel, z.Menge, z.Preis, z.Rabatt));
        t->SetValue(QStringLiteral("Einkaufspreis"), z.Einkaufspreis);
        t->SetValue(QStringLiteral("Zusatztext1"), z.Zusatztext1);
        try {
            t->Post();
        } catch (const EAbort&) {
            // An article deleted since the offer was written: the check said so, the row is left out.
            t->Cancel();
        }
    }
    if (!t->IsEmpty())
        t->First();

    Rahmen().ZeigeSeite(ziel);
    s.lbl_modus->setText(u.Modus);
    s.pc->setCurrentWidget(s.ts_erfassung);
    s.btn_seite->setChecked(true);
    (k.Kunde == 0 ? s.ed_einmalkunde : s.ed_kunde)->setFocus();
}

void TAngebotsUebersicht::btn_lieferschein_erstellen_anClick() { AngebotUmwandeln(baLieferschein); }
void TAngebotsUebersicht::btn_auftrag_erstellen_anClick() { AngebotUmwandeln(baAuftrag); }
void TAngebotsUebersicht::btn_rechnung_erstellen_anClick() { AngebotUmwandeln(baRechnung); }

void TAngebotsUebersicht::SpeedButton9Click() { OpenHelpFile(310); }
