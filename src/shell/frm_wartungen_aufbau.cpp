// Construction of the maintenance form: controls, layouts and connections. The handlers are in
// frm_wartungen.cpp.

#include "shell/frm_wartungen.h"

#include "core/data/database.h"
#include "core/data/dataset.h"
#include "core/paths.h"
#include "core/session.h"
#include "core/ui/anfangsgroesse.h"
#include "core/ui/controls.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/datensteuerung.h"
#include "core/ui/formstorage.h"
#include "shell/wartung.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

// Builds the maintenance dialog: six builders each create one page, keep its controls in the
// form's public pointers and hand the page back to be added as a tab. The builders use the tab
// widget as parent, so it has to exist before the first of them runs. Once the controls are there,
// the stored values are loaded into them, and after that the tab, footer and shortcut signals are
// connected. No maintenance work happens here: clicks lead to the form's slots or, in the old-data
// rows, straight to AltdatenLoeschen. Some of the stored values are also read by the program
// start, without this form.
Tfrm_wartungen::Tfrm_wartungen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_wartungen"));
    setWindowTitle(QStringLiteral("Wartungen"));
    Anfangsgroesse(this, 1100, kBildschirmHoehe);
    // The global is a QPointer, so it becomes null by itself when the dialog is destroyed. It is
    // set before the pages are built, so code called from the builders can already reach the form
    // through it.
    frm_wartungen = this;

    auto* main = new QVBoxLayout(this);
    pc = Named<QTabWidget>(this, "pc");
    // The order of these calls is the tab order, and the first page added becomes the current one.
    // Adding it already makes the tab widget emit currentChanged, but that signal is connected
    // further down, so pcChange does not run on a half-built form.
    pc->addTab(BuildSichern(), QStringLiteral("Datenbank sichern"));
    pc->addTab(BuildDatenwartung(), QStringLiteral("Datenwartung"));
    pc->addTab(BuildBeschleunigen(), QStringLiteral("Kassen beschleunigen"));
    pc->addTab(BuildProtokoll(), QStringLiteral("Aktivitäten Protokoll"));
    pc->addTab(BuildSql(), QStringLiteral("SQL Abfragen"));
    pc->addTab(BuildReports(), QStringLiteral("Reports einrichten"));
    main->addWidget(pc, 1);

    auto* fuss = new QHBoxLayout;
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    btn_initialisieren = MakeButton(this, "btn_initialisieren", QStringLiteral("Datenbank initialisieren"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    fuss->addWidget(btn_help);
    fuss->addWidget(btn_initialisieren);
    fuss->addStretch(1);
    fuss->addWidget(btn_close);
    main->addLayout(fuss);

    fst_wartung = new TFormStorage(this, QStringLiteral("fst_wartung"));
    // Each entry is an object name and a property. SessionVorgaben's follow-up
    // GespeicherteFormularOptionen reads the first two back as
    // "Tfrm_wartungen/ed_sicherungsort.text" and "Tfrm_wartungen/cb_automatischsichern.checked".
    // Renaming the class or one of these controls therefore also cuts the program start off from
    // the backup folder and the backup switch, unless the keys there are changed too.
    fst_wartung->StoredProps = {QStringLiteral("ed_sicherungsort.text"), QStringLiteral("cb_automatischsichern.checked"),
                                QStringLiteral("rg_kasse.itemIndex"), QStringLiteral("cb_intransaktion.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
    // Loading comes after the builders because the named controls must exist to receive their
    // values. Defaults given to the stored controls while they were built can be replaced here.
    fst_wartung->Load();

    // fromLocalFile turns a path into a file URL. Parsed directly as a URL, "C:/x.txt" would have
    // its drive letter read as the scheme "c". The function is a replaceable member, so a caller
    // can set its own after construction.
    DateiOeffnen = [](const QString& datei) { QDesktopServices::openUrl(QUrl::fromLocalFile(datei)); };

    connect(pc, &QTabWidget::currentChanged, this, &Tfrm_wartungen::pcChange);
    connect(btn_help, &QPushButton::clicked, this, &Tfrm_wartungen::btn_helpClick);
    connect(btn_initialisieren, &QPushButton::clicked, this, &Tfrm_wartungen::btn_initialisierenClick);
    // QDialog::reject ends in the virtual done(), which this form overrides. The button and the
    // Escape key thus leave the form by the same route.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    auto* f2 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2), this);
    // With this context the key works only while the focus is in this form or one of its child
    // widgets, so the same combination in another window does not trigger it.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, &Tfrm_wartungen::ShiftF2);
    auto* f3 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    f3->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f3, &QShortcut::activated, this, &Tfrm_wartungen::ShiftF3);
    EnterWechseltFeld(this);
}

// Lays the page out from top to bottom in one column. The folder edit and the automatic-backup box
// are more than input for the buttons: the form storage keeps both, and the next program start
// copies them into the session.
QWidget* Tfrm_wartungen::BuildSichern() {
    ts_datenbank_sichern = Named<QWidget>(pc, "ts_datenbank_sichern");
    auto* l = new QVBoxLayout(ts_datenbank_sichern);
    l->addWidget(MakeLabel(ts_datenbank_sichern, nullptr, QStringLiteral("Ablageort der Sicherungen")));
    ed_sicherungsort = MakeEdit(ts_datenbank_sichern, "ed_sicherungsort");
    l->addWidget(ed_sicherungsort);
    l->addWidget(MakeLabel(ts_datenbank_sichern, nullptr,
                           QStringLiteral("Bei Benutzung eines SQL-Servers muß dies der Sicherungspfad am Server sein!")));
    btn_sichern = MakeButton(ts_datenbank_sichern, "btn_sichern", QStringLiteral("Datenbank sichern"));
    l->addWidget(btn_sichern);
    btn_pruefen = MakeButton(ts_datenbank_sichern, "btn_pruefen", QStringLiteral("Datenbank prüfen"));
    l->addWidget(btn_pruefen);
    // The initial state is the same constant that GespeicherteFormularOptionen falls back on when
    // nothing is stored yet. The box therefore shows the setting that is really in force; with two
    // separate defaults it could appear off while RunHauptfensterEnde still makes the backup.
    cb_automatischsichern = MakeCheck(
        ts_datenbank_sichern, "cb_automatischsichern",
        QStringLiteral("Datenbank automatisch bis 1 Woche zurück sichern (im Ordner ...RudadaVidezad\\Sicherungen\\...)"),
        kAutomatischSichernVorgabe);
    l->addWidget(cb_automatischsichern);
    auto* einstellungen = new QHBoxLayout;
    btn_einstellungen = MakeButton(ts_datenbank_sichern, "btn_einstellungen", QStringLiteral("Einstellungen sichern"));
    btn_wiederherstellen = MakeButton(ts_datenbank_sichern, "btn_wiederherstellen", QStringLiteral("Einstellungen laden"));
    einstellungen->addWidget(btn_einstellungen);
    einstellungen->addWidget(btn_wiederherstellen);
    einstellungen->addStretch(1);
    l->addLayout(einstellungen);
    l->addWidget(MakeLabel(ts_datenbank_sichern, nullptr,
                           QStringLiteral("Zum Sichern und Laden der Einstellungen sind Administratorrechte nötig.")));
    // The texts are plain char literals with umlauts and ß, hence the fromUtf8 in the loop below;
    // fromLatin1 would garble them.
    const char* const schritte[] = {
        "Wiederherstellen einer Sicherung:",
        "1. Programm schließen.",
        "2. Die aktuelle Datenbankdatei umbenennen.",
        "3. Eine Sicherungskopie entpacken, auf den Namen der Datenbankdatei umbenennen",
        "    und in den Programmordner legen.",
        "4. Programm neu starten.",
    };
    // Numbering starts at 2 and rises after use: the heading becomes "l2" and the sixth text "l7".
    // The list keeps the same order, so index 0 is "l2". Another line put into the array shifts
    // the names of the labels after it.
    int n = 2;
    for (const char* text : schritte) {
        auto* label = MakeLabel(ts_datenbank_sichern, nullptr, QString::fromUtf8(text));
        label->setObjectName(QStringLiteral("l") + QString::number(n++));
        lbl_wiederherstellung << label;
        l->addWidget(label);
    }
    l->addWidget(MakeLabel(ts_datenbank_sichern, nullptr,
                           QStringLiteral("Achtung: eine neuere Programmversion kann die Datenbank einer älteren Version "
                                          "nur nach einem Upgrade verwenden!")));
    l->addStretch(1);
    connect(btn_sichern, &QPushButton::clicked, this, &Tfrm_wartungen::btn_sichernClick);
    connect(btn_pruefen, &QPushButton::clicked, this, &Tfrm_wartungen::btn_pruefenClick);
    connect(btn_einstellungen, &QPushButton::clicked, this, &Tfrm_wartungen::btn_einstellungenClick);
    connect(btn_wiederherstellen, &QPushButton::clicked, this, &Tfrm_wartungen::btn_wiederherstellenClick);
    return ts_datenbank_sichern;
}

// Builds the grid from the table AltdatenZeilen(), one row per entry with caption, date and
// button. A new entry there appears here without further code. The row for the preview data and
// the warning follow below the table's rows.
QWidget* Tfrm_wartungen::BuildDatenwartung() {
    ts_datenwartung = Named<QWidget>(pc, "ts_datenwartung");
    auto* g = new QGridLayout(ts_datenwartung);
    int zeile = 0;
    for (const TAltdatenZeile& z : AltdatenZeilen()) {
        auto* datum = MakeEdit(ts_datenwartung, z.datumsfeld);
        datum->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        auto* knopf = MakeButton(ts_datenwartung, z.button, QStringLiteral("Daten löschen"));
        // The names from the table are the keys of both hashes and must be unique. A repeated name
        // would replace the earlier pointer, leaving that widget visible in the grid but no longer
        // reachable through the hash.
        ed_loeschen.insert(QString::fromLatin1(z.datumsfeld), datum);
        btn_loeschen.insert(QString::fromLatin1(z.button), knopf);
        g->addWidget(new QLabel(z.caption, ts_datenwartung), zeile, 0);
        g->addWidget(datum, zeile, 1);
        g->addWidget(knopf, zeile, 2);
        // The kind is copied because the loop reference is gone by the time a button is clicked.
        const TAltdaten art = z.art;
        // The lambda holds the kind and the edit pointer by value and reads the text only at the
        // click, so what the user typed last counts. The edit lives as long as the page, and with
        // "this" as context the connection ends with the form. The text is passed on unparsed; an
        // empty or malformed date arrives as it stands.
        connect(knopf, &QPushButton::clicked, this, [this, art, datum] { AltdatenLoeschen(art, datum->text()); });
        ++zeile;
    }
    // Here zeile is the number of table rows. With three entries they fill rows 0 to 2, this text
    // goes to row 3, the warning to row 4, and row 5 takes the stretch. The text spans two columns
    // because this deletion has no date.
    g->addWidget(new QLabel(QStringLiteral("Vorschaudaten löschen.Achtung zuerst kontrollieren ob nicht gerade jemand  "
                                           "Lieferscheine usw. erfasst"),
                            ts_datenwartung),
                 zeile, 0, 1, 2);
    btn_loeschen_vorschau = MakeButton(ts_datenwartung, "btn_loeschen_vorschau", QStringLiteral("Daten löschen"));
    g->addWidget(btn_loeschen_vorschau, zeile++, 2);
    g->addWidget(MakeLabel(ts_datenwartung, nullptr,
                           QStringLiteral("vor dem Löschen der Daten unbedingt Datenbanksicherung erstellen")),
                 zeile++, 0, 1, 3);
    // The empty row after the last one takes all spare height, which keeps the rows together at
    // the top.
    g->setRowStretch(zeile, 1);
    connect(btn_loeschen_vorschau, &QPushButton::clicked, this, &Tfrm_wartungen::btn_loeschen_vorschauClick);
    return ts_datenwartung;
}

// Builds the page for moving daily closings into the archive tables and fetching them back. Both
// directions share the till choice and the progress display on this page.
QWidget* Tfrm_wartungen::BuildBeschleunigen() {
    ts_kassenbeschleunigen = Named<QWidget>(pc, "ts_kassenbeschleunigen");
    auto* l = new QVBoxLayout(ts_kassenbeschleunigen);
    // The choice is stored by position as rg_kasse.itemIndex. Swapping the two entries would make
    // an already stored value select the other kind of till.
    rg_kasse = new TRadioGroup(QStringLiteral("Kassenart auswählen"),
                               {QStringLiteral("SHOPKASSE (Einzelhandel)"), QStringLiteral("GASTROKASSE (Gastronomie)")},
                               ts_kassenbeschleunigen);
    // The constructor call takes no object name, so it is set by hand. The form storage addresses
    // the group as "rg_kasse", so the name must be in place before Load runs.
    rg_kasse->setObjectName(QStringLiteral("rg_kasse"));
    l->addWidget(rg_kasse);
    auto* datum = new QHBoxLayout;
    datum->addWidget(new QLabel(QStringLiteral("Tagesabrechnungen älter  als  verschieben"), ts_kassenbeschleunigen));
    ed_beschleunigen = MakeEdit(ts_kassenbeschleunigen, "ed_beschleunigen");
    datum->addWidget(ed_beschleunigen);
    datum->addStretch(1);
    l->addLayout(datum);
    auto* knoepfe = new QHBoxLayout;
    btn_beschleunigen = MakeButton(ts_kassenbeschleunigen, "btn_beschleunigen", QStringLiteral("KASSE beschleunigen"));
    btn_zurueckholen = MakeButton(ts_kassenbeschleunigen, "btn_zurueckholen", QStringLiteral("Tagesabrechnungen zurückholen"));
    knoepfe->addWidget(btn_beschleunigen);
    knoepfe->addWidget(btn_zurueckholen);
    knoepfe->addStretch(1);
    l->addLayout(knoepfe);
    pb_beschleunigen = Named<QProgressBar>(ts_kassenbeschleunigen, "pb_beschleunigen");
    lbl_vorgang = MakeLabel(ts_kassenbeschleunigen, "lbl_vorgang", QStringLiteral("Start"));
    cb_intransaktion = MakeCheck(ts_kassenbeschleunigen, "cb_intransaktion",
                                 QStringLiteral("in Transaktion ausführen (ist sicherer aber kann bei zu großer Datenmenge zu "
                                                "Fehlermeldung führen)"));
    // An explicitly hidden widget stays hidden when its page is shown, and the layout reserves no
    // room for it. Its state is still stored and restored, because it is listed in StoredProps.
    cb_intransaktion->setVisible(false);
    l->addWidget(pb_beschleunigen);
    l->addWidget(lbl_vorgang);
    l->addWidget(cb_intransaktion);
    l->addWidget(MakeLabel(ts_kassenbeschleunigen, nullptr,
                           QStringLiteral("Tagesabrechnungen, die älter als das Datum sind, werden in Archivtabellen "
                                          "verschoben. Dadurch werden Abrechnen, Tagesabrechnungen und das Artikeljournal "
                                          "wieder schneller.\nVorher die alte Datenbank extern sichern!\nWarten Sie bis die "
                                          "Abschlussmeldung kommt.")));
    l->addStretch(1);
    connect(btn_beschleunigen, &QPushButton::clicked, this, &Tfrm_wartungen::btn_beschleunigenClick);
    connect(btn_zurueckholen, &QPushButton::clicked, this, &Tfrm_wartungen::btn_zurueckholenClick);
    return ts_kassenbeschleunigen;
}

QWidget* Tfrm_wartungen::BuildProtokoll() {
    ts_protokoll = Named<QWidget>(pc, "ts_protokoll");
    auto* l = new QVBoxLayout(ts_protokoll);
    // The descending order puts the newest entries on top. Dataset and view are children of the
    // form rather than of the page.
    qry_protokoll = new TDataSet(MainDb(), QStringLiteral("select * from Protokoll order by DatumZeit desc"), this);
    qry_protokoll->setObjectName(QStringLiteral("qry_protokoll"));
    RxDBGrid1 = Named<QTableView>(ts_protokoll, "RxDBGrid1");
    // The log can only be read here; no click or key opens a cell for editing.
    RxDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setAlternatingRowColors(true);
    // The colour shows only together with setAlternatingRowColors above; neither line has a
    // visible effect of the intended kind alone.
    RxDBGrid1->setStyleSheet(QStringLiteral("alternate-background-color: rgb(233, 243, 233);"));
    auto* ansicht = new TDataSetAnsicht(qry_protokoll, this);
    // Only the heading changes. The field keeps its name DatumZeit, which the field list below
    // uses.
    ansicht->Titel(QStringLiteral("DatumZeit"), QStringLiteral("Datum Zeit"));
    VerbindeTabelle(RxDBGrid1, ansicht, qry_protokoll,
                    {QStringLiteral("DatumZeit"), QStringLiteral("Aufzeichnung"), QStringLiteral("Benutzer")});
    SpaltenNachInhalt(RxDBGrid1, QStringLiteral("Aufzeichnung"));
    l->addWidget(RxDBGrid1);
    return ts_protokoll;
}

// Builds the console from top to bottom: statement, buttons, result grid, navigator with the row
// note. The grid takes the spare height, since the statement box is capped and only the grid has a
// stretch factor.
QWidget* Tfrm_wartungen::BuildSql() {
    ts_sql = Named<QWidget>(pc, "ts_sql");
    auto* l = new QVBoxLayout(ts_sql);
    me_befehl = Named<QPlainTextEdit>(ts_sql, "me_befehl");
    me_befehl->setPlainText(QStringLiteral("select * from Protokoll"));
    me_befehl->setMaximumHeight(140);
    l->addWidget(me_befehl);
    auto* knoepfe = new QHBoxLayout;
    btn_ausfuehren = MakeButton(ts_sql, "btn_ausfuehren", QStringLiteral("Select ausführen"));
    btn_update = MakeButton(ts_sql, "btn_update", QStringLiteral("Update/Insert ausführen"));
    cb_live = MakeCheck(ts_sql, "cb_live", QStringLiteral("Daten veränderbar"));
    // Both controls for changing data start hidden. They are already in the button row, so showing
    // them later needs no change to the layout.
    btn_update->setVisible(false);
    cb_live->setVisible(false);
    btn_export = MakeButton(ts_sql, "btn_export", QStringLiteral("Export"));
    btn_dep_export = MakeButton(ts_sql, "btn_dep_export", QStringLiteral("DEP 131 Export"));
    // The element type is spelled out because the list mixes QPushButton and QCheckBox pointers,
    // from which the compiler cannot deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{btn_ausfuehren, btn_update, cb_live})
        knoepfe->addWidget(w);
    knoepfe->addStretch(1);
    knoepfe->addWidget(btn_export);
    knoepfe->addWidget(btn_dep_export);
    l->addLayout(knoepfe);
    // No SQL text is given, unlike for the activity log, because the statement comes from the user
    // at run time.
    qry_ausfuehren = new TDataSet(MainDb(), this);
    qry_ausfuehren->setObjectName(QStringLiteral("qry_ausfuehren"));
    // Edits of the live mode are the administrator's and go to the activity log like the other writes.
    qry_ausfuehren->BeforePost = [](TDataSet& row) { SqlZeileVorDemSpeichern(row); };
    gr_sql = Named<QTableView>(ts_sql, "gr_sql");
    // Kept in a member, while the log page's view is a local variable, so that the form's other
    // methods can reach it.
    m_sqlAnsicht = new TDataSetAnsicht(qry_ausfuehren, this);
    // No field list is passed, since the columns depend on the statement that was run.
    VerbindeTabelle(gr_sql, m_sqlAnsicht, qry_ausfuehren);
    SpaltenNachInhalt(gr_sql);
    l->addWidget(gr_sql, 1);
    // The flags offer only moving to the first, previous, next and last row. There is no button
    // for inserting, deleting or posting, even when the grid is editable.
    nav_sql = new TDBNavigator(qry_ausfuehren, TDBNavigator::nbFirst | TDBNavigator::nbPrior | TDBNavigator::nbNext |
                                                   TDBNavigator::nbLast,
                               ts_sql);
    nav_sql->setObjectName(QStringLiteral("nav_sql"));
    // Starts empty and is the place for the note of ZeilenHinweis. The stretch factor below gives
    // it the rest of the row, so a text appearing there does not push the navigator aside.
    lbl_zeilen = MakeLabel(ts_sql, "lbl_zeilen", QString());
    auto* unten = new QHBoxLayout;
    unten->addWidget(nav_sql);
    unten->addWidget(lbl_zeilen, 1);
    l->addLayout(unten);
    connect(btn_ausfuehren, &QPushButton::clicked, this, &Tfrm_wartungen::btn_ausfuehrenClick);
    connect(btn_update, &QPushButton::clicked, this, &Tfrm_wartungen::btn_updateClick);
    connect(btn_export, &QPushButton::clicked, this, &Tfrm_wartungen::btn_exportClick);
    connect(btn_dep_export, &QPushButton::clicked, this, &Tfrm_wartungen::btn_dep_exportClick);
    // toggled also fires when code changes the box, not only on a click, so the grid follows the
    // box in both cases.
    connect(cb_live, &QCheckBox::toggled, this, &Tfrm_wartungen::SqlGridBearbeitbar);
    return ts_sql;
}

QWidget* Tfrm_wartungen::BuildReports() {
    ts_reports = Named<QWidget>(pc, "ts_reports");
    auto* l = new QVBoxLayout(ts_reports);
    cb_reports = Named<QComboBox>(ts_reports, "cb_reports");
    // The file goes in as item data beside the visible text, so a caption can be reworded without
    // changing which template an entry stands for.
    for (const TReportVorlage& v : ReportVorlagen())
        cb_reports->addItem(v.text, v.datei);
    // Selects the first template, so the buttons below have an entry to work on. If the list were
    // empty, the box would stay without a current item.
    cb_reports->setCurrentIndex(0);
    l->addWidget(cb_reports);
    auto* knoepfe = new QHBoxLayout;
    btn_designer = MakeButton(ts_reports, "btn_designer", QStringLiteral("Reportdesigner öffnen"));
    btn_original = MakeButton(ts_reports, "btn_original", QStringLiteral("Original wiederherstellen"));
    knoepfe->addWidget(btn_designer);
    knoepfe->addWidget(btn_original);
    knoepfe->addStretch(1);
    l->addLayout(knoepfe);
    l->addWidget(MakeLabel(ts_reports, nullptr,
                           QStringLiteral("Bestandteile eines Reports nie löschen, sondern in das dafür vorgesehene Feld "
                                          "zum Löschen verschieben!")));
    l->addWidget(MakeLabel(ts_reports, nullptr,
                           QStringLiteral("Vorgehen: Druck auswählen, Designer öffnen, Report anpassen und mit dem "
                                          "Speichern-Knopf des Designers speichern.")));
    l->addStretch(1);
    connect(btn_designer, &QPushButton::clicked, this, &Tfrm_wartungen::btn_designerClick);
    connect(btn_original, &QPushButton::clicked, this, &Tfrm_wartungen::btn_originalClick);
    return ts_reports;
}
