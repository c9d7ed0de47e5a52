// The offer page's overview: the stored offers of the firm in a window grid, their change, duplicate,
// delete, output and conversion into a delivery note, order or invoice; the template list with its delete;
// and the page's tab change, which opens the lists of the tab shown.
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

namespace {
QWidget* Tab(QTabWidget* pc, const char* name) { return pc->findChild<QWidget*>(QLatin1String(name)); }
} // namespace

void Tfrm_artikelpositionen::BaueAngebotsUebersicht(QWidget* tab) {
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
    qry_angebote_uebersicht_an = new TSqlWindowModel(QSqlDatabase(), this);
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
    gr_angebote->setColumnHidden(0, true);
    gr_angebote->SortierenErlaubt = [this](int column) {
        RunGuarded([this, column] { gr_angeboteTitleBtnClick(column); });
        return false;
    };
    mitte->addWidget(gr_angebote, 1);
    zeile->addLayout(mitte, 3);

    auto* vorlagen = new QVBoxLayout;
    gr_vorlagen = new QTableWidget(0, 1, tab);
    gr_vorlagen->setObjectName(QStringLiteral("gr_vorlagen"));
    gr_vorlagen->setHorizontalHeaderLabels({QStringLiteral("Vorlagen-Titel")});
    gr_vorlagen->horizontalHeader()->setStretchLastSection(true);
    gr_vorlagen->verticalHeader()->hide();
    gr_vorlagen->setSelectionBehavior(QAbstractItemView::SelectRows);
    gr_vorlagen->setSelectionMode(QAbstractItemView::SingleSelection);
    gr_vorlagen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BitBtn9 = MakeButton(tab, "BitBtn9", QStringLiteral("Vorlage löschen"));
    vorlagen->addWidget(gr_vorlagen, 1);
    vorlagen->addWidget(BitBtn9);
    zeile->addLayout(vorlagen, 1);
    spalte->addLayout(zeile, 1);
}

void Tfrm_artikelpositionen::VerbindeAngebotsUebersicht() {
    auto slot = [this](void (Tfrm_artikelpositionen::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    const std::pair<QPushButton*, void (Tfrm_artikelpositionen::*)()> befehle[] = {
        {btn_angebot_aendern, &Tfrm_artikelpositionen::btn_angebot_aendernClick},
        {btn_angebot_duplikat, &Tfrm_artikelpositionen::btn_angebot_duplikatClick},
        {btn_Angebotloeschen, &Tfrm_artikelpositionen::btn_AngebotloeschenClick},
        {btn_AngebotVorschau, &Tfrm_artikelpositionen::btn_AngebotVorschauClick},
        {btn_an_drucken, &Tfrm_artikelpositionen::btn_an_druckenClick},
        {btn_angebot_mailen_ue, &Tfrm_artikelpositionen::btn_angebot_mailen_ueClick},
        {btn_lieferschein_erstellen_an, &Tfrm_artikelpositionen::btn_lieferschein_erstellen_anClick},
        {btn_auftrag_erstellen_an, &Tfrm_artikelpositionen::btn_auftrag_erstellen_anClick},
        {btn_rechnung_erstellen_an, &Tfrm_artikelpositionen::btn_rechnung_erstellen_anClick},
        {BitBtn9, &Tfrm_artikelpositionen::BitBtn9Click},
        {SpeedButton9, &Tfrm_artikelpositionen::SpeedButton9Click}};
    for (const auto& [knopf, handler] : befehle)
        connect(knopf, &QPushButton::clicked, this, slot(handler));
    connect(rg_anzeige_an, &TRadioGroup::Click, this, slot(&Tfrm_artikelpositionen::rg_anzeige_anClick));
    TBelegSeite& s = Seite(baAngebot);
    connect(s.pc, &QTabWidget::currentChanged, this, [this](int index) { RunGuarded([this, index] { pc_angeboteChange(index); }); });
}

// ---- Tab change ------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::pc_angeboteChange(int index) {
    TBelegSeite& s = Seite(baAngebot);
    QWidget* neu = s.pc->widget(index);
    // A pending text-block edit is stored; one that cannot be is dropped.
    if (m_bausteineOffen) {
        if (!TextbausteinUebernehmen()) {
            m_bausteinNeu = false;
            m_bausteinGeaendert = false;
        }
        m_bausteineOffen = false;
    }
    if (neu == Tab(s.pc, "ts_textbausteine"))
        LadeTextbausteine(m_bausteinAlt);
    if (neu == Tab(s.pc, "ts_uebersicht_an")) {
        LadeVorlagenliste();
        rg_anzeige_anClick();
    }
    if (neu == s.ts_erfassung)
        if (QObject* dm = Instance(QStringLiteral("dm_angebote")))
            if (auto* q = dm->findChild<TBelegAbfrage*>(QStringLiteral("qry_textbausteine"))) {
                q->Close();
                q->Oeffnen();
            }
}

// ---- Overview --------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::rg_anzeige_anClick() {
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

void Tfrm_artikelpositionen::gr_angeboteTitleBtnClick(int column) {
    TSqlWindowModel* m = qry_angebote_uebersicht_an;
    if (column <= 0 || column >= m->columnCount())
        return;
    const QStringList felder{QString(), QStringLiteral("Angebotsdatum"), QStringLiteral("Angebot_nr"), QStringLiteral("Angebotstitel"),
                             QStringLiteral("Kunde"), QStringLiteral("Kundenname"), QStringLiteral("Periode_an")};
    const QVariantList key = gr_angebote->CurrentKey();
    m->SetSort(AngebotsUebersichtSortierung(m->Sort(), column, felder.value(column)));
    gr_angebote->Aktualisieren(key, 0);
}

bool Tfrm_artikelpositionen::UebersichtZeile(int& firma, int& periode, int& nummer, int& kunde) const {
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

void Tfrm_artikelpositionen::AngebotAendernOderDuplizieren(bool duplikat) {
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

void Tfrm_artikelpositionen::btn_angebot_aendernClick() { AngebotAendernOderDuplizieren(false); }
void Tfrm_artikelpositionen::btn_angebot_duplikatClick() { AngebotAendernOderDuplizieren(true); }

void Tfrm_artikelpositionen::btn_AngebotloeschenClick() {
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

void Tfrm_artikelpositionen::AngebotAusgeben(int wie) {
    int firma = 0, periode = 0, nummer = 0, kunde = 0;
    if (!UebersichtZeile(firma, periode, nummer, kunde))
        return;
    if (Session().WarnLanguageMismatch)
        CheckKundenUebersetzung(firma, kunde, {btn_deutsch, btn_englisch, btn_franzoesisch, btn_spanisch, btn_frei});
    const TBelegSeite& s = Seite(baAngebot);
    TAusgabeAuftrag a;
    a.Firma = firma;
    a.Periode = periode;
    a.Nummer = nummer;
    a.Drucker = s.cb_drucker ? s.cb_drucker->currentText() : QString();
    a.Papier = s.cb_papier ? s.cb_papier->currentText() : QString();
    a.Zufuhr = s.cb_zufuhr ? s.cb_zufuhr->currentText() : QString();
    a.Kopien = s.ed_anzahl ? s.ed_anzahl->value() : 1;
    a.OhneEndpreis = cb_ohneendpreis2->isChecked();
    a.Sprache = GetBelegSprache();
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
    GetMailSubject(baAngebot, a.Sprache, m.Betreff);
    GetMailBody(baAngebot, a.Sprache, m.Text);
    BelegMailSenden(m);
}

void Tfrm_artikelpositionen::btn_AngebotVorschauClick() { AngebotAusgeben(0); }
void Tfrm_artikelpositionen::btn_an_druckenClick() { AngebotAusgeben(1); }
void Tfrm_artikelpositionen::btn_angebot_mailen_ueClick() { AngebotAusgeben(2); }

void Tfrm_artikelpositionen::AngebotUmwandeln(TBelegArt ziel) {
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
    ResetPositionen(ziel);
    ResetKopfdaten(ziel);
    const std::optional<TGespeichertesAngebot> angebot = LeseGespeichertesAngebot(periode, nummer, MainDb(), firma);
    if (!angebot) {
        ShowMessage(u.KeineDaten);
        return;
    }
    TBelegSeite& s = Seite(ziel);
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
        if (ziel == baRechnung)
            sw_zahlschein_re->setChecked(k.Zahlschein);
    } else {
        s.ed_einmalkunde->setText(k.Name_EKU);
        s.ed_strasse->setText(k.Strasse_Hnr_EKU);
        s.ed_plz->setText(k.PLZ_EKU);
        s.ed_ort->setText(k.Ort_EKU);
        s.sw_einmalkunde->setChecked(true);
        s.pnl_einmalkunde->show();
        if (ziel == baRechnung)
            sw_zahlschein_re->setChecked(cb_zahlschein_einmalkunde_re->isChecked());
        else if (ziel == baLieferschein)
            sw_zahlschein->setChecked(cb_zahlschein_einmalkunde_ls->isChecked());
    }

    TErfassungsTabelle* t = Tabelle(ziel);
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

    if (ziel == baLieferschein)
        btn_lieferscheinClick();
    else if (ziel == baAuftrag)
        btn_auftragClick();
    else
        btn_rechnungClick();
    s.lbl_modus->setText(u.Modus);
    s.pc->setCurrentWidget(s.ts_erfassung);
    s.btn_seite->setChecked(true);
    (k.Kunde == 0 ? s.ed_einmalkunde : s.ed_kunde)->setFocus();
}

void Tfrm_artikelpositionen::btn_lieferschein_erstellen_anClick() { AngebotUmwandeln(baLieferschein); }
void Tfrm_artikelpositionen::btn_auftrag_erstellen_anClick() { AngebotUmwandeln(baAuftrag); }
void Tfrm_artikelpositionen::btn_rechnung_erstellen_anClick() { AngebotUmwandeln(baRechnung); }

void Tfrm_artikelpositionen::SpeedButton9Click() { OpenHelpContext(310); }

// ---- Templates -------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::BitBtn9Click() {
    const int r = gr_vorlagen->currentRow();
    if (gr_vorlagen->rowCount() == 0 || r < 0) {
        // Without the right the message comes in any case.
        if (!Session().UserRights[brAN_Vorlage_Loeschen])
            ShowMessage(QStringLiteral("Sie haben nicht die Berechtigung um Vorlagen zu löschen!"));
        return;
    }
    if (LoescheVorlage(gr_vorlagen->item(r, 0)->text()))
        LadeVorlagenliste();
}

void Tfrm_artikelpositionen::LadeVorlagenliste() {
    gr_vorlagen->setRowCount(0);
    TQuery q(MainDb(), QStringLiteral("select distinct VorlagenTitel from AngeboteVorlagen order by VorlagenTitel"));
    for (q.Open(); !q.Eof(); q.Next()) {
        const int r = gr_vorlagen->rowCount();
        gr_vorlagen->insertRow(r);
        gr_vorlagen->setItem(r, 0, new QTableWidgetItem(q.AsString(QStringLiteral("VorlagenTitel"))));
    }
    if (gr_vorlagen->rowCount() > 0)
        gr_vorlagen->selectRow(0);
}
