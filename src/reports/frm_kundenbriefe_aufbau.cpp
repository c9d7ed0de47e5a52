// The construction of the customer letters: their controls, layouts and connections.
#include "reports/frm_kundenbriefe.h"

#include "core/report/druckerwahl.h"

#include "core/report/report.h"
#include "core/rules/firmentext.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/druckerwahlfeld.h"
#include "core/ui/feldbreite.h"
#include "core/ui/formstorage.h"
#include "core/ui/richtext.h"
#include "core/ui/richtextlesen.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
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

namespace {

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
    auto* auswahl = new QFormLayout;
    ed_kundengruppe_re = Named<QComboBox>(ts_briefeschreiben, "ed_kundengruppe_re");
    ed_finden = MakeEdit(ts_briefeschreiben, "ed_finden");
    auswahl->addRow(QStringLiteral("KGR"), ed_kundengruppe_re);
    auswahl->addRow(QStringLiteral("GOTO"), ed_finden);
    links->addLayout(auswahl);
    gr_kunden = Liste(ts_briefeschreiben, "gr_kunden", {QStringLiteral("Wahl"), QStringLiteral("Kunde"), QStringLiteral("Name")});
    gr_kunden->horizontalHeader()->setStretchLastSection(true);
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
    auto* einer = new QGridLayout(ts_kunde);
    ed_kunde = MakeEdit(ts_kunde, "ed_kunde");
    btn_kunde = MakeButton(ts_kunde, "btn_kunde", QStringLiteral("..."));
    btn_kunde->setToolTip(QStringLiteral("Kunde suchen [F5]"));
    btn_kunde->setFocusPolicy(Qt::NoFocus);
    ed_kunde_name = MakeLabel(ts_kunde, "ed_kunde_name", kKeinKunde);
    lbl_strasse = MakeLabel(ts_kunde, "lbl_strasse", QString());
    lbl_plz_ort = MakeLabel(ts_kunde, "lbl_plz_ort", QString());
    einer->addWidget(ed_kunde, 0, 0);
    einer->addWidget(btn_kunde, 0, 1);
    einer->addWidget(ed_kunde_name, 0, 2);
    einer->addWidget(lbl_strasse, 1, 2);
    einer->addWidget(lbl_plz_ort, 2, 2);
    einer->setColumnStretch(2, 1);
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
    SichererRichTextFeld(me_brieftext);
    tb_format = new TFormatLeiste(me_brieftext, ts_briefeschreiben);
    tb_format->setObjectName(QStringLiteral("tb_format"));
    rechts->addWidget(tb_format);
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
    btn_vorlage = MakeButton(ts_briefeschreiben, "btn_vorlage", QStringLiteral("Vorlage holen"));
    for (QPushButton* b : {btn_briefdrucken, btn_brief_vorschau, btn_brief_mailen, btn_speichern, btn_vorlage})
        knoepfe->addWidget(b);
    // The template's title on a row of its own under the letter's title: beside five buttons it was squeezed to
    // a few pixels on a 1024 px screen.
    ed_vorlagentitel = MakeEdit(ts_briefeschreiben, "ed_vorlagentitel");
    ed_vorlagentitel->setMaxLength(25);
    btn_vorlagespeichern = MakeButton(ts_briefeschreiben, "btn_vorlagespeichern", QStringLiteral("als Vorlage speichern"));
    auto* vorlage = new QHBoxLayout;
    vorlage->addWidget(ed_vorlagentitel, 1);
    vorlage->addWidget(btn_vorlagespeichern);
    titel->addRow(QStringLiteral("Vorlagentitel"), vorlage);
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
    btn_brieftext_uebergeben = MakeButton(ts_uebersicht, "btn_brieftext_uebergeben", QStringLiteral("Brieftext übergeben"));
    btn_br_drucken = MakeButton(ts_uebersicht, "btn_br_drucken", QStringLiteral("Brief drucken"));
    btn_BriefVorschau = MakeButton(ts_uebersicht, "btn_BriefVorschau", QStringLiteral("Brief Vorschau"));
    btn_br_mailen = MakeButton(ts_uebersicht, "btn_br_mailen", QStringLiteral("Brief mailen"));
    btn_briefloeschen = MakeButton(ts_uebersicht, "btn_briefloeschen", QStringLiteral("Brief löschen"));
    btn_briefeloeschen = MakeButton(ts_uebersicht, "btn_briefeloeschen", QStringLiteral("Briefe älter als löschen"));
    ed_briefeloeschen = MakeEdit(ts_uebersicht, "ed_briefeloeschen", QStringLiteral("01.01.2000"));
    ZeigtGanz(ed_briefeloeschen, QStringLiteral("00.00.0000"));
    for (QWidget* w : std::initializer_list<QWidget*>{btn_brieftext_uebergeben, btn_br_drucken, btn_BriefVorschau, btn_br_mailen, btn_briefloeschen,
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
    // Editable: a stored choice may name a printer, paper or bin this workstation does not list.
    cb_drucker = MakeCombo(ts_einstellungen, "cb_drucker");
    cb_drucker->addItem(QStringLiteral("Default"));
    cb_drucker->addItems(ReportPrinterNames());
    cb_papier = MakeCombo(ts_einstellungen, "cb_papier");
    cb_zufuhr = MakeCombo(ts_einstellungen, "cb_zufuhr");
    for (QComboBox* c : {cb_drucker, cb_papier, cb_zufuhr})
        ZeigeDruckerwahl(c);
    ed_anzahl = Named<QSpinBox>(ts_einstellungen, "ed_anzahl");
    ed_anzahl->setRange(1, 10);
    ein->addRow(QStringLiteral("Drucker "), cb_drucker);
    ein->addRow(QStringLiteral("Papier "), cb_papier);
    ein->addRow(QStringLiteral("Papierzufuhr "), cb_zufuhr);
    ein->addRow(QStringLiteral("Anzahl Drucke "), ed_anzahl);
    ed_subject = MakeEdit(ts_einstellungen, "ed_subject", MitFirmenname(kBriefBetreff, AktuellerFirmenname()));
    me_body = Named<QPlainTextEdit>(ts_einstellungen, "me_body");
    me_body->setPlainText(MitFirmenname(kBriefText, AktuellerFirmenname()));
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

    auto* fuss = new QHBoxLayout;
    btn_hilfe = MakeButton(this, "btn_hilfe", QStringLiteral("Hilfe"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_hilfe);
    fuss->addStretch(1);
    fuss->addWidget(btn_schliessen);
    haupt->addLayout(fuss);
    BehaeltEnter(me_body);

    fs_kundenbriefe = new TFormStorage(this, QStringLiteral("fs_kundenbriefe"));
    fs_kundenbriefe->StoredProps = {QStringLiteral("ed_subject.text"),          QStringLiteral("me_body.plainText"),
                                    QStringLiteral("ed_bearbeiter.text"),       QStringLiteral("cb_firmenkopf.checked"),
                                    QStringLiteral("cb_BearbeitervonLogin.checked"), QStringLiteral("cb_kundendaten.checked"),
                                    QStringLiteral("ed_anzahl.value"),           QStringLiteral("cb_drucker.currentText"),
                                    QStringLiteral("cb_papier.currentText"),     QStringLiteral("cb_zufuhr.currentText")};
    cb_drucker->setCurrentText(QString());
    fs_kundenbriefe->Load();
    if (cb_drucker->currentText().trimmed().isEmpty())
        cb_drucker->setCurrentText(QStringLiteral("Default"));
    // Without any printer the letters go to the "PDF-Datei" printer, as the document pages propose it.
    cb_drucker->setCurrentText(DruckerVorschlag(cb_drucker->currentText()));
    Druckerlisten(cb_papier->currentText().trimmed(), cb_zufuhr->currentText().trimmed());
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
    connect(gr_kunden, &QTableWidget::cellDoubleClicked, this, &Tfrm_kundenbriefe::gr_kundenDblClick);
    connect(ed_kundengruppe_re, &QComboBox::activated, this, &Tfrm_kundenbriefe::ed_kundengruppe_reCloseUp);
    connect(ed_finden, &QLineEdit::textChanged, this, &Tfrm_kundenbriefe::ed_findenChange);
    connect(ed_kunde, &QLineEdit::textEdited, this, &Tfrm_kundenbriefe::ed_kundeChange);
    connect(ed_kunde, &QLineEdit::editingFinished, this, &Tfrm_kundenbriefe::ed_kundeExit);
    connect(btn_kunde, &QPushButton::clicked, this, &Tfrm_kundenbriefe::ed_kundeButtonClick);
    connect(btn_vorlage, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_vorlageClick);
    connect(btn_brieftext_uebergeben, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_brieftext_uebergebenClick);
    connect(gr_angebote->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_kundenbriefe::gr_angeboteTitleClick);
    connect(cb_drucker, &QComboBox::textActivated, this, &Tfrm_kundenbriefe::cb_druckerChange);
    connect(pc_kundenbriefe, &QTabWidget::currentChanged, this, &Tfrm_kundenbriefe::pc_kundenbriefeChange);
    connect(rg_anzeige, &TRadioGroup::Click, this, &Tfrm_kundenbriefe::UebersichtOeffnen);
    connect(btn_br_drucken, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_br_druckenClick);
    connect(btn_BriefVorschau, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_BriefVorschauClick);
    connect(btn_br_mailen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_br_mailenClick);
    connect(btn_briefloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_briefloeschenClick);
    connect(btn_briefeloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_briefeloeschenClick);
    connect(btn_vorlageloeschen, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_vorlageloeschenClick);
    connect(btn_hilfe, &QPushButton::clicked, this, &Tfrm_kundenbriefe::btn_hilfeClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QWidget::close);
}
