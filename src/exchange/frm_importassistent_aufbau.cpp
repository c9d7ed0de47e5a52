// The construction of the import wizards' common frame: its controls, layouts and connections.
#include "exchange/frm_importassistent.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/ui/controls.h"
#include "core/ui/hilfe.h"
#include "core/ui/mausrad.h"
#include "core/ui/spaltenbreiten.h"
#include "documents/rules/sammelfakturalauf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The file dialog's filter: every file the wizards read, then each format's own files.
QString ImportDateifilter() {
    QStringList alle, einzeln;
    for (const TImportQuellformatInfo& f : ImportQuellformate()) {
        if (!f.Lesen)
            continue;
        QStringList muster;
        for (const QString& e : f.Endungen)
            muster << QStringLiteral("*.") + e;
        alle << muster;
        einzeln << f.Name + QStringLiteral(" (") + muster.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return QStringLiteral("Importdateien (") + alle.join(QLatin1Char(' ')) + QStringLiteral(");;") + einzeln.join(QStringLiteral(";;")) +
           QStringLiteral(";;Alle Dateien (*.*)");
}

}  // namespace

TImportassistentFormular::TImportassistentFormular(bool kunden, QWidget* parent) : QDialog(parent), m_kunden(kunden) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* haupt = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    Kopfzeile = kopf;
    haupt->addLayout(kopf);

    auto* quelle = new QFormLayout;
    auto* dateizeile = new QHBoxLayout;
    ed_datei = MakeEdit(this, "ed_datei");
    btn_datei = MakeButton(this, "btn_datei", QStringLiteral("..."));
    dateizeile->addWidget(ed_datei, 1);
    dateizeile->addWidget(btn_datei);
    lbl_datei = new QLabel(QStringLiteral("Quelldatei"), this);
    quelle->addRow(lbl_datei, dateizeile);
    cb_format = Named<QComboBox>(this, "cb_format");
    for (const TImportQuellformatInfo& f : ImportQuellformate())
        cb_format->addItem(f.Name);
    quelle->addRow(QStringLiteral("Format"), cb_format);
    ed_tabelle = Named<QSpinBox>(this, "ed_tabelle");
    ed_tabelle->setRange(1, 9999);
    ed_tabelle->setValue(1);
    ed_tabelle->setToolTip(QStringLiteral("die wievielte Tabelle der Seite oder des Dokuments oder das wievielte Blatt der Datei gelesen wird"));
    // The table of a source that has several: by number (HTML, Word) or by name (Access, ODBC), and the data
    // source's password, on one line so the mapping keeps its room.
    auto* tabellenzeile = new QHBoxLayout;
    tabellenzeile->addWidget(ed_tabelle);
    tabellenzeile->addWidget(new QLabel(QStringLiteral("Tabelle"), this));
    cb_tabelle = Named<QComboBox>(this, "cb_tabelle");
    cb_tabelle->setToolTip(QStringLiteral("die Tabelle der Access-Datenbank oder der ODBC-Datenquelle"));
    tabellenzeile->addWidget(cb_tabelle, 1);
    tabellenzeile->addWidget(new QLabel(QStringLiteral("Kennwort der Datenquelle"), this));
    ed_kennwort = MakeEdit(this, "ed_kennwort");
    ed_kennwort->setEchoMode(QLineEdit::Password);
    tabellenzeile->addWidget(ed_kennwort);
    quelle->addRow(QStringLiteral("Tabelle Nr."), tabellenzeile);
    // The separator and the two switches of a text source on one line, so the mapping keeps its room.
    auto* textzeile = new QHBoxLayout;
    ed_trennzeichen = MakeEdit(this, "ed_trennzeichen", QStringLiteral(";"));
    ed_trennzeichen->setMaxLength(1);
    ed_trennzeichen->setMaximumWidth(40);
    textzeile->addWidget(ed_trennzeichen);
    cb_textbegrenzer = Named<QCheckBox>(this, "cb_textbegrenzer");
    cb_textbegrenzer->setText(QStringLiteral("Texte in Anführungszeichen"));
    textzeile->addWidget(cb_textbegrenzer);
    cb_titelzeile = Named<QCheckBox>(this, "cb_titelzeile");
    cb_titelzeile->setText(QStringLiteral("erste Zeile enthält die Spaltennamen"));
    cb_titelzeile->setChecked(true);
    textzeile->addWidget(cb_titelzeile);
    textzeile->addStretch(1);
    quelle->addRow(QStringLiteral("Feldtrennung"), textzeile);
    btn_spalten = MakeButton(this, "btn_spalten", QStringLiteral("Spalten lesen"));
    // How the text cells write their numbers, beside the button that reads the columns they are mapped from.
    auto* spaltenzeile = new QHBoxLayout;
    spaltenzeile->addWidget(btn_spalten);
    spaltenzeile->addSpacing(24);
    auto* lbl_zahlformat = new QLabel(QStringLiteral("Zahlen in Textzellen"), this);
    spaltenzeile->addWidget(lbl_zahlformat);
    cb_zahlformat = Named<QComboBox>(this, "cb_zahlformat");
    for (auto f : {TImportZahlformat::Automatisch, TImportZahlformat::Dezimalkomma, TImportZahlformat::Dezimalpunkt})
        cb_zahlformat->addItem(ImportZahlformatName(f));
    cb_zahlformat->setToolTip(QStringLiteral("wie die Quelle Zahlen in Textzellen schreibt: automatisch erkennt jede Spalte es an ihren "
                                             "Werten („12.50“ Dezimalpunkt, „1.234,56“ Dezimalkomma)"));
    lbl_zahlformat->setBuddy(cb_zahlformat);
    spaltenzeile->addWidget(cb_zahlformat);
    spaltenzeile->addStretch(1);
    quelle->addRow(QString(), spaltenzeile);
    haupt->addLayout(quelle);

    auto* vorlagen = new QHBoxLayout;
    vorlagen->addWidget(new QLabel(QStringLiteral("Gespeicherte Zuordnung"), this));
    cb_zuordnung = Named<QComboBox>(this, "cb_zuordnung");
    cb_zuordnung->setEditable(true);
    cb_zuordnung->setInsertPolicy(QComboBox::NoInsert);
    vorlagen->addWidget(cb_zuordnung, 1);
    btn_zuordnungladen = MakeButton(this, "btn_zuordnungladen", QStringLiteral("Zuordnung laden"));
    btn_zuordnungspeichern = MakeButton(this, "btn_zuordnungspeichern", QStringLiteral("Zuordnung speichern"));
    btn_zuordnungloeschen = MakeButton(this, "btn_zuordnungloeschen", QStringLiteral("Zuordnung löschen"));
    for (QPushButton* b : {btn_zuordnungladen, btn_zuordnungspeichern, btn_zuordnungloeschen})
        vorlagen->addWidget(b);
    haupt->addLayout(vorlagen);

    gr_zuordnung = Named<QTableWidget>(this, "gr_zuordnung");
    gr_zuordnung->setColumnCount(2);
    gr_zuordnung->setHorizontalHeaderLabels({QStringLiteral("Spalte der Datei"), QStringLiteral("Feld")});
    SpaltenNachInhalt(gr_zuordnung, QStringLiteral("Feld"));
    // The mapping is what the user works in: it gets most of the room, the list of written rows the rest.
    haupt->addWidget(gr_zuordnung, 3);
    // A pass of the mouse wheel over the mapping scrolls it instead of changing the field under the pointer.
    MausradNurMitFokus(gr_zuordnung);

    auto* knoepfe = new QHBoxLayout;
    btn_sichern = MakeButton(this, "btn_sichern", QStringLiteral("Datenbank vorher sichern"));
    btn_calculate = MakeButton(this, "btn_calculate", QStringLiteral("Import starten"));
    btn_help = MakeButton(this, "btn_help", QStringLiteral("Hilfe"));
    btn_close = MakeButton(this, "btn_close", QStringLiteral("Schliessen"));
    pb_fortschritt = Named<QProgressBar>(this, "pb_fortschritt");
    knoepfe->addWidget(pb_fortschritt, 1);
    // While a file is read in a child process: how long it runs, and the way to stop it.
    lbl_lesen = MakeLabel(this, "lbl_lesen", QString());
    lbl_lesen->setWordWrap(false);
    lbl_lesen->setVisible(false);
    knoepfe->addWidget(lbl_lesen);
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    btn_abbrechen->setVisible(false);
    knoepfe->addWidget(btn_abbrechen);
    for (QPushButton* b : {btn_sichern, btn_calculate, btn_help, btn_close})
        knoepfe->addWidget(b);
    haupt->addLayout(knoepfe);
    me_errors = Named<QListWidget>(this, "me_errors");
    me_errors->setMaximumHeight(80);
    haupt->addWidget(me_errors);
    gr_kunden = Named<QTableWidget>(this, "gr_kunden");
    gr_kunden->setEditTriggers(QAbstractItemView::NoEditTriggers);
    haupt->addWidget(gr_kunden, 1);

    // Opened, it fits a 1024 x 768 screen with its panel and shows a table's columns in the mapping.
    resize(900, 660);

    connect(btn_datei, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getOpenFileName(this, QString(), QString(), ImportDateifilter());
        if (d.isEmpty())
            return;
        ed_datei->setText(d);
        cb_format->setCurrentIndex(int(ImportQuellformatVonDatei(d)));
        cb_tabelle->clear();
    });
    // A path typed in gets the format of its ending as a chosen one does (a data source's name keeps ODBC).
    connect(ed_datei, &QLineEdit::editingFinished, this, [this] { DateiendungUebernehmen(); });
    // A table picked from the list is read at once.
    connect(cb_tabelle, qOverload<int>(&QComboBox::activated), this, [this] {
        RunGuarded([this] { MitLeseanzeige([this] { ZuordnungZeigen(ImportassistentQuellSpalten(Auftrag()), nullptr); }); });
    });
    connect(cb_format, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { FormatGewaehlt(); });
    FormatGewaehlt();
    connect(btn_spalten, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_spaltenClick(); }); });
    connect(btn_calculate, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_calculateClick(); }); });
    connect(btn_zuordnungladen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_zuordnungladenClick(); }); });
    connect(btn_zuordnungspeichern, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_zuordnungspeichernClick(); }); });
    connect(btn_zuordnungloeschen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_zuordnungloeschenClick(); }); });
    ZuordnungenLaden(QString());
    connect(btn_sichern, &QPushButton::clicked, this, [] {
        RunGuarded([] {
            SammelfakturaSichern();
            ShowMessage(QStringLiteral("Datenbank wurde gesichert."));
        });
    });
    connect(btn_help, &QPushButton::clicked, this, [] { OpenHelpContext(350); });
    connect(btn_close, &QPushButton::clicked, this, &QDialog::close);
    connect(btn_abbrechen, &QPushButton::clicked, this, [this] { m_abbrechen = true; });
}
