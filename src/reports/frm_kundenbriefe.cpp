#include "reports/frm_kundenbriefe.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/transaction.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_kundenbriefe, frm_kundenbriefe);

namespace {
const QString kKeinKunde = QStringLiteral("kein Kunde angeführt");

QTableWidget* Liste(QWidget* parent, const char* name, const QStringList& titel) {
    auto* g = Named<QTableWidget>(parent, name);
    g->setColumnCount(int(titel.size()));
    g->setHorizontalHeaderLabels(titel);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}
} // namespace

Tfrm_kundenbriefe::Tfrm_kundenbriefe(QWidget* parent) : QDialog(parent) {
    Aufbauen();
    m_kunden = BriefKunden(0, 32767);
    gr_kunden->setRowCount(int(m_kunden.size()));
    for (int r = 0; r < m_kunden.size(); ++r) {
        auto* wahl = new QTableWidgetItem;
        wahl->setCheckState(Qt::Unchecked);
        gr_kunden->setItem(r, 0, wahl);
        gr_kunden->setItem(r, 1, new QTableWidgetItem(QString::number(m_kunden[r].Kunde)));
        gr_kunden->setItem(r, 2, new QTableWidgetItem(m_kunden[r].Name_KU));
    }
    btn_neuClick();
}

void Tfrm_kundenbriefe::Aufbauen() {
    setWindowTitle(QStringLiteral("Kundenbriefe schreiben"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QVBoxLayout(this);
    pc_kundenbriefe = Named<QTabWidget>(this, "pc_kundenbriefe");
    haupt->addWidget(pc_kundenbriefe);

    ts_briefeschreiben = Named<QWidget>(pc_kundenbriefe, "ts_briefeschreiben");
    pc_kundenbriefe->addTab(ts_briefeschreiben, QStringLiteral("Briefe schreiben"));
    auto* schreiben = new QHBoxLayout(ts_briefeschreiben);
    auto* links = new QVBoxLayout;
    ed_datum = Named<QCalendarWidget>(ts_briefeschreiben, "ed_datum");
    links->addWidget(ed_datum);
    links->addWidget(MakeLabel(ts_briefeschreiben, nullptr, QStringLiteral("Kundenauswahl für Mehrfachbriefe")));
    gr_kunden = Liste(ts_briefeschreiben, "gr_kunden", {QStringLiteral("Wahl"), QStringLiteral("Kunde"), QStringLiteral("Name")});
    links->addWidget(gr_kunden, 1);
    btn_alleanhaken = MakeButton(ts_briefeschreiben, "btn_alleanhaken", QStringLiteral("Alles auswählen"));
    btn_keinenanhaken = MakeButton(ts_briefeschreiben, "btn_keinenanhaken", QStringLiteral("keinen auswählen"));
    links->addWidget(btn_alleanhaken);
    links->addWidget(btn_keinenanhaken);
    schreiben->addLayout(links);

    auto* rechts = new QVBoxLayout;
    auto* kopf = new QHBoxLayout;
    pc_variante = Named<QTabWidget>(ts_briefeschreiben, "pc_variante");
    ts_kunde = Named<QWidget>(pc_variante, "ts_kunde");
    pc_variante->addTab(ts_kunde, QStringLiteral("an einen Kunden"));
    auto* einer = new QHBoxLayout(ts_kunde);
    ed_kunde = MakeEdit(ts_kunde, "ed_kunde");
    ed_kunde_name = MakeLabel(ts_kunde, "ed_kunde_name", kKeinKunde);
    einer->addWidget(ed_kunde);
    einer->addWidget(ed_kunde_name, 1);
    ts_gewaehlte = Named<QWidget>(pc_variante, "ts_gewaehlte");
    pc_variante->addTab(ts_gewaehlte, QStringLiteral("an ausgewählte Kunden"));
    (new QVBoxLayout(ts_gewaehlte))
        ->addWidget(MakeLabel(ts_gewaehlte, nullptr, QStringLiteral("Alle links ausgewählten (angehakten) Kunden\nwerden gemailt oder gedruckt.")));
    kopf->addWidget(pc_variante, 1);
    kopf->addWidget(MakeLabel(ts_briefeschreiben, nullptr, QStringLiteral("Modus = ")));
    lbl_modus = MakeLabel(ts_briefeschreiben, "lbl_modus", QStringLiteral("Erfassung"));
    kopf->addWidget(lbl_modus);
    btn_neu = MakeButton(ts_briefeschreiben, "btn_neu", QStringLiteral("Neu"));
    kopf->addWidget(btn_neu);
    rechts->addLayout(kopf);
    me_brieftext = Named<QTextEdit>(ts_briefeschreiben, "me_brieftext");
    rechts->addWidget(me_brieftext, 1);
    auto* titel = new QFormLayout;
    ed_brieftitel = MakeEdit(ts_briefeschreiben, "ed_brieftitel");
    ed_brieftitel->setMaxLength(200);
    titel->addRow(QStringLiteral("Brieftitel"), ed_brieftitel);
    rechts->addLayout(titel);
    auto* knoepfe = new QHBoxLayout;
    btn_briefdrucken = MakeButton(ts_briefeschreiben, "btn_briefdrucken", QStringLiteral("Drucken [F8]"));
    btn_brief_vorschau = MakeButton(ts_briefeschreiben, "btn_brief_vorschau", QStringLiteral("Vorschau"));
    btn_brief_mailen = MakeButton(ts_briefeschreiben, "btn_brief_mailen", QStringLiteral("Email senden"));
    btn_speichern = MakeButton(ts_briefeschreiben, "btn_speichern", QStringLiteral("nur Speichern"));
    for (QPushButton* b : {btn_briefdrucken, btn_brief_vorschau, btn_brief_mailen, btn_speichern})
        knoepfe->addWidget(b);
    ed_vorlagentitel = MakeEdit(ts_briefeschreiben, "ed_vorlagentitel");
    ed_vorlagentitel->setMaxLength(25);
    btn_vorlagespeichern = MakeButton(ts_briefeschreiben, "btn_vorlagespeichern", QStringLiteral("als Vorlage speichern"));
    knoepfe->addWidget(MakeLabel(ts_briefeschreiben, nullptr, QStringLiteral("Vorlagentitel")));
    knoepfe->addWidget(ed_vorlagentitel);
    knoepfe->addWidget(btn_vorlagespeichern);
    ed_briefnummer = MakeEdit(ts_briefeschreiben, "ed_briefnummer");
    ed_briefnummer->hide();
    rechts->addLayout(knoepfe);
    schreiben->addLayout(rechts, 2);

    ts_uebersicht = Named<QWidget>(pc_kundenbriefe, "ts_uebersicht");
    pc_kundenbriefe->addTab(ts_uebersicht, QStringLiteral("Übersicht"));
    auto* ue = new QVBoxLayout(ts_uebersicht);
    rg_anzeige = new TRadioGroup(QStringLiteral("Briefe anzeigen"), {QStringLiteral("Alle Briefe"), QStringLiteral("jünger als 6 Monate")},
                                 ts_uebersicht);
    rg_anzeige->setObjectName(QStringLiteral("rg_anzeige"));
    rg_anzeige->SetItemIndex(0);
    ue->addWidget(rg_anzeige);
    gr_angebote = Liste(ts_uebersicht, "gr_angebote", {QStringLiteral("Datum"), QStringLiteral("Brieftitel"), QStringLiteral("Variante"),
                                                       QStringLiteral("Benutzer")});
    ue->addWidget(gr_angebote, 1);
    auto* ueKnoepfe = new QHBoxLayout;
    btn_br_drucken = MakeButton(ts_uebersicht, "btn_br_drucken", QStringLiteral("Brief drucken"));
    btn_BriefVorschau = MakeButton(ts_uebersicht, "btn_BriefVorschau", QStringLiteral("Brief Vorschau"));
    btn_br_mailen = MakeButton(ts_uebersicht, "btn_br_mailen", QStringLiteral("Brief mailen"));
    btn_briefloeschen = MakeButton(ts_uebersicht, "btn_briefloeschen", QStringLiteral("Brief löschen"));
    btn_briefeloeschen = MakeButton(ts_uebersicht, "btn_briefeloeschen", QStringLiteral("Briefe älter als löschen"));
    ed_briefeloeschen = MakeEdit(ts_uebersicht, "ed_briefeloeschen", QStringLiteral("01.01.2000"));
    for (QWidget* w : std::initializer_list<QWidget*>{btn_br_drucken, btn_BriefVorschau, btn_br_mailen, btn_briefloeschen,
                                                      btn_briefeloeschen, ed_briefeloeschen})
        ueKnoepfe->addWidget(w);
    ue->addLayout(ueKnoepfe);
    ue->addWidget(MakeLabel(ts_uebersicht, nullptr, QStringLiteral("Brieftext-Vorlage")));
    gr_vorlagen = Liste(ts_uebersicht, "gr_vorlagen", {QStringLiteral("Vorlagen-Titel")});
    ue->addWidget(gr_vorlagen);
    btn_vorlageloeschen = MakeButton(ts_uebersicht, "btn_vorlageloeschen", QStringLiteral("Vorlage löschen"));
    ue->addWidget(btn_vorlageloeschen);
    const bool loeschen = Session().UserRights[brKundenbriefe_Loeschen];
    for (QPushButton* b : {btn_briefeloeschen, btn_briefloeschen, btn_vorlageloeschen})
        b->setEnabled(loeschen);

    ts_einstellungen = Named<QWidget>(pc_kundenbriefe, "ts_einstellungen");
    pc_kundenbriefe->addTab(ts_einstellungen, QStringLiteral("Einstellungen"));
    auto* ein = new QFormLayout(ts_einstellungen);
    cb_drucker = Named<QComboBox>(ts_einstellungen, "cb_drucker");
    cb_drucker->addItem(QStringLiteral("Default"));
    cb_drucker->addItems(ReportPrinterNames());
    cb_papier = Named<QComboBox>(ts_einstellungen, "cb_papier");
    cb_papier->addItem(QStringLiteral("A4"));
    cb_zufuhr = Named<QComboBox>(ts_einstellungen, "cb_zufuhr");
    cb_zufuhr->addItem(QStringLiteral("Default"));
    ed_anzahl = Named<QSpinBox>(ts_einstellungen, "ed_anzahl");
    ed_anzahl->setRange(1, 10);
    ein->addRow(QStringLiteral("Drucker "), cb_drucker);
    ein->addRow(QStringLiteral("Papier "), cb_papier);
    ein->addRow(QStringLiteral("Papierzufuhr "), cb_zufuhr);
    ein->addRow(QStringLiteral("Anzahl Drucke "), ed_anzahl);
    ed_subject = MakeEdit(ts_einstellungen, "ed_subject", QStringLiteral("Brief der Firma QUARVIN"));
    me_body = Named<QPlainTextEdit>(ts_einstellungen, "me_body");
    me_body->setPlainText(QStringLiteral("Sehr geehrte Damen und Herren,\n\nanbei ein Brief der Firma MUSTERFIRMA für sie.\n\nmfg.\n\n\n"
                                         "Schlosserei MUSTERFIRMA "));
    ein->addRow(QStringLiteral("Betreff - Text"), ed_subject);
    ein->addRow(QStringLiteral("Body - Text"), me_body);
    ed_bearbeiter = MakeEdit(ts_einstellungen, "ed_bearbeiter");
    ein->addRow(QStringLiteral("Bearbeiter"), ed_bearbeiter);
    cb_firmenkopf = MakeCheck(ts_einstellungen, "cb_firmenkopf", QStringLiteral("Firmenkopf andrucken"), true);
    cb_kundendaten = MakeCheck(ts_einstellungen, "cb_kundendaten", QStringLiteral("Kundendaten andrucken"), true);
    cb_BearbeitervonLogin = MakeCheck(ts_einstellungen, "cb_BearbeitervonLogin", QStringLiteral("oder Bearbeiter von Login"));
    cb_BearbeitervonLogin->hide();
    ein->addRow(cb_firmenkopf);
    ein->addRow(cb_kundendaten);
    ein->addRow(cb_BearbeitervonLogin);

    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    haupt->addWidget(btn_schliessen, 0, Qt::AlignRight);
    BehaeltEnter(me_body);

    fs_kundenbriefe = new TFormStorage(this, QStringLiteral("fs_kundenbriefe"));
    fs_kundenbriefe->StoredProps = {QStringLiteral("ed_subject.text"),          QStringLiteral("me_body.plainText"),
                                    QStringLiteral("ed_bearbeiter.text"),       QStringLiteral("cb_firmenkopf.checked"),
                                    QStringLiteral("cb_BearbeitervonLogin.checked"), QStringLiteral("cb_kundendaten.checked"),
                                    QStringLiteral("ed_anzahl.value")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    connect(btn_neu, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_neuClick);
    connect(btn_briefdrucken, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_briefdruckenClick);
    connect(btn_brief_vorschau, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_brief_vorschauClick);
    connect(btn_brief_mailen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_brief_mailenClick);
    connect(btn_speichern, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_speichernClick);
    connect(btn_vorlagespeichern, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_vorlagespeichernClick);
    connect(btn_alleanhaken, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_alleanhakenClick);
    connect(btn_keinenanhaken, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_keinenanhakenClick);
    connect(gr_kunden, &QTableWidget::cellClicked, this, &Tfrm_kundenbriefe::gr_kundenCellClick);
    connect(pc_kundenbriefe, &QTabWidget::currentChanged, this, &Tfrm_kundenbriefe::pc_kundenbriefeChange);
    connect(rg_anzeige, &TRadioGroup::Click, this, &Tfrm_kundenbriefe::UebersichtOeffnen);
    connect(btn_br_drucken, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_br_druckenClick);
    connect(btn_BriefVorschau, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_BriefVorschauClick);
    connect(btn_br_mailen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_br_mailenClick);
    connect(btn_briefloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_briefloeschenClick);
    connect(btn_briefeloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_briefeloeschenClick);
    connect(btn_vorlageloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_vorlageloeschenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
}

void Tfrm_kundenbriefe::btn_neuClick() {
    lbl_modus->setText(QStringLiteral("Erfassung"));
    Brief = TKundenbrief{};
    ed_briefnummer->clear();
    ed_brieftitel->clear();
    btn_keinenanhakenClick();
    me_brieftext->clear();
}

void Tfrm_kundenbriefe::btn_alleanhakenClick() {
    for (int r = 0; r < gr_kunden->rowCount(); ++r)
        gr_kunden->item(r, 0)->setCheckState(Qt::Checked);
    pc_variante->setCurrentWidget(ts_gewaehlte);
}

void Tfrm_kundenbriefe::btn_keinenanhakenClick() {
    for (int r = 0; r < gr_kunden->rowCount(); ++r)
        gr_kunden->item(r, 0)->setCheckState(Qt::Unchecked);
}

void Tfrm_kundenbriefe::gr_kundenCellClick(int row, int column) {
    if (column != 0)
        return;
    QTableWidgetItem* i = gr_kunden->item(row, 0);
    i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    pc_variante->setCurrentWidget(ts_gewaehlte);
}

TBriefAusgabeEinstellungen Tfrm_kundenbriefe::Einstellungen() const {
    TBriefAusgabeEinstellungen e;
    e.Drucker = cb_drucker->currentText();
    e.Papier = cb_papier->currentText();
    e.Zufuhr = cb_zufuhr->currentText();
    e.Kopien = ed_anzahl->value();
    e.Firmenkopf = cb_firmenkopf->isChecked();
    e.Kundendaten = cb_kundendaten->isChecked();
    e.Bearbeiter = ed_bearbeiter->text();
    e.BearbeiterVonLogin = cb_BearbeitervonLogin->isChecked();
    e.Betreff = ed_subject->text();
    e.Text = me_body->toPlainText();
    return e;
}

void Tfrm_kundenbriefe::Speichern(int modus) {
    const bool masse = pc_variante->currentWidget() == ts_gewaehlte;
    if (masse && modus == bmDrucken && !AskYesNo(QStringLiteral("Briefe für alle links ausgewählten Kunden drucken?")))
        return;
    if (ed_brieftitel->text().trimmed().isEmpty() &&
        AskYesNo(QStringLiteral("Sie sollten einen Brieftitel vergeben um den Brief\nin der Übersicht erkennbar zu machen!\n\n"
                                "Brieftitel jetzt vergeben?"))) {
        ed_brieftitel->setFocus();
        return;
    }
    if (me_brieftext->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine Briefdaten für Druck!"));
        return;
    }
    QStringList kunden, adressen;
    if (!masse) {
        bool ok = false;
        const int nummer = ed_kunde->text().trimmed().toInt(&ok);
        TKundenDaten k;
        if (ok)
            ReadKundenDaten(QString::number(Session().CurrentFirma), QString::number(nummer), k);
        if (!ok || !k.Gefunden) {
            ShowMessage(QStringLiteral("eingegebener Kunde wurde nicht gefunden"));
            ed_kunde->setFocus();
            return;
        }
        kunden << QString::number(nummer);
        if (!k.EMail1.trimmed().isEmpty())
            adressen << k.EMail1.trimmed();
    } else {
        if (m_kunden.isEmpty())
            return;
        for (int r = 0; r < gr_kunden->rowCount(); ++r)
            if (gr_kunden->item(r, 0)->checkState() == Qt::Checked) {
                kunden << QString::number(m_kunden[r].Kunde);
                if (!m_kunden[r].Email1.isEmpty())
                    adressen << m_kunden[r].Email1;
            }
    }
    TKundenbrief neu = Brief;
    neu.ZeitStempel = QDateTime(ed_datum->selectedDate(), QTime(0, 0));
    neu.Variante = masse ? 1 : 0;
    neu.BriefText = me_brieftext->toHtml();
    neu.Brieftitel = ed_brieftitel->text();
    neu.KundenListe = kunden;
    neu.EmailAdressen = adressen;
    neu.Firma = Session().CurrentFirma;
    // The letter is committed before any output: a printer, a preview or a mail client never holds the save open.
    if (!RunInTransaction(MainDb(), QStringLiteral("Briefspeicherung"),
                          [&] { KundenbriefSpeichern(neu, Session().CurrentUser, Now()); }))
        return;
    Brief = neu;
    ed_briefnummer->setText(QString::number(Brief.ID_KB));
    if (modus < 0) {
        ShowMessage(QStringLiteral("Brief wurde gespeichert!"));
        return;
    }
    Ausgabe.OutputKundenbrief(Brief.ID_KB, static_cast<TBriefModus>(modus), Einstellungen());
    if (modus != bmVorschau)
        btn_neuClick();
}

void Tfrm_kundenbriefe::btn_briefdruckenClick() { Speichern(bmDrucken); }
void Tfrm_kundenbriefe::btn_brief_vorschauClick() { Speichern(bmVorschau); }
void Tfrm_kundenbriefe::btn_brief_mailenClick() { Speichern(bmMail); }
void Tfrm_kundenbriefe::btn_speichernClick() { Speichern(-1); }

void Tfrm_kundenbriefe::btn_vorlagespeichernClick() {
    if (ed_vorlagentitel->text().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Geben Sie zuerst bitte einen Vorlagentitel ein!"));
        ed_vorlagentitel->setFocus();
        return;
    }
    if (me_brieftext->toPlainText().trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("keine Briefdaten für Druck!"));
        return;
    }
    VorlageSpeichern(ed_vorlagentitel->text(), me_brieftext->toHtml(), Session().CurrentUser, Now());
    ShowMessage(QStringLiteral("Vorlage wurde gespeichert."));
}

void Tfrm_kundenbriefe::pc_kundenbriefeChange(int index) {
    if (pc_kundenbriefe->widget(index) == ts_uebersicht)
        UebersichtOeffnen();
}

void Tfrm_kundenbriefe::UebersichtOeffnen() {
    const QDate ab = rg_anzeige->ItemIndex() == 1 ? Now().date().addDays(-180) : QDate(1900, 1, 1);
    m_uebersicht = KundenbriefeUebersicht(ab);
    gr_angebote->setRowCount(int(m_uebersicht.size()));
    for (int r = 0; r < m_uebersicht.size(); ++r) {
        const TKundenbrief& b = m_uebersicht[r];
        const QStringList werte{b.ZeitStempel.date().toString(QStringLiteral("dd.MM.yyyy")), b.Brieftitel, b.VarianteBez(), b.Benutzer};
        for (int c = 0; c < werte.size(); ++c)
            gr_angebote->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
    const QStringList titel = VorlagenTitel();
    gr_vorlagen->setRowCount(int(titel.size()));
    for (int r = 0; r < titel.size(); ++r)
        gr_vorlagen->setItem(r, 0, new QTableWidgetItem(titel[r]));
}

int Tfrm_kundenbriefe::GewaehlterBrief() const {
    const int r = gr_angebote->currentRow();
    return r >= 0 && r < m_uebersicht.size() ? m_uebersicht[r].ID_KB : 0;
}

void Tfrm_kundenbriefe::btn_br_druckenClick() {
    if (const int n = GewaehlterBrief())
        Ausgabe.OutputKundenbrief(n, bmDrucken, Einstellungen());
}

void Tfrm_kundenbriefe::btn_BriefVorschauClick() {
    if (const int n = GewaehlterBrief())
        Ausgabe.OutputKundenbrief(n, bmVorschau, Einstellungen());
}

void Tfrm_kundenbriefe::btn_br_mailenClick() {
    if (const int n = GewaehlterBrief())
        Ausgabe.OutputKundenbrief(n, bmMail, Einstellungen());
}

void Tfrm_kundenbriefe::btn_briefloeschenClick() {
    const int n = GewaehlterBrief();
    if (!n || !AskYesNo(QStringLiteral("Brief wirklich löschen ?")))
        return;
    KundenbriefLoeschen(n);
    WriteProtokoll(QStringLiteral("Brief %1 wurde gelöscht").arg(n));
    UebersichtOeffnen();
}

void Tfrm_kundenbriefe::btn_briefeloeschenClick() {
    const QDate datum = QDate::fromString(ed_briefeloeschen->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!datum.isValid()) {
        ShowMessage(QStringLiteral("kein gültiges Datum!"));
        return;
    }
    if (!AskYesNo(QStringLiteral("Briefe wirklich löschen ?")))
        return;
    if (LoeschFragen(datum, Now().date()) > 1 &&
        !AskYesNo(QStringLiteral("Briefe die nicht älter als ein Jahr sind\nwirklich löschen?")))
        return;
    WriteProtokoll(QStringLiteral("Briefe älter als ") + ed_briefeloeschen->text() + QStringLiteral(" wurden gelöscht"));
    KundenbriefeAelterLoeschen(datum);
    UebersichtOeffnen();
    ShowMessage(QStringLiteral("Daten wurden gelöscht."));
}

void Tfrm_kundenbriefe::btn_vorlageloeschenClick() {
    const int r = gr_vorlagen->currentRow();
    if (r < 0 || !AskYesNo(QStringLiteral("Briefvorlage wirklich löschen ?")))
        return;
    const QString titel = gr_vorlagen->item(r, 0)->text();
    WriteProtokoll(QStringLiteral("Briefvorlage: ") + titel + QStringLiteral(" wurde gelöscht"));
    VorlageLoeschen(titel);
    UebersichtOeffnen();
}

void RegisterKundenbriefe() {
    RegisterFormOpener(QStringLiteral("Tfrm_kundenbriefe"), [](const QString&) {
        auto* f = new Tfrm_kundenbriefe;
        frm_kundenbriefe = f;
        f->exec();
    });
}
