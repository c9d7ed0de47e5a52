#include "exchange/frm_importassistent.h"

#include "core/data/database.h"
#include "core/data/query.h"
#include "core/errors.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/rules/stock.h"
#include "core/session.h"
#include "core/settingsstore.h"
#include "core/startup.h"
#include "core/uebergabe.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/fortschritt.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/hilfe.h"
#include "core/ui/mausrad.h"
#include "documents/rules/sammelfakturalauf.h"
#include "exchange/importbestand.h"
#include "exchange/importzuordnungen.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

QPointer<Tfrm_artikelimport> frm_artikelimport;
QPointer<Tfrm_kundenimport> frm_kundenimport;

namespace {

const QString kKeineZuordnung = QStringLiteral("(nicht importieren)");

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

struct TGridSpalte {
    QString Feld;
    QString Titel;
    bool Betrag = false;
};

// Amounts as every list of the program shows money (the user's decimals, two places); the stored values stay.
void GridFuellen(QTableWidget* grid, TQuery& q, const QList<TGridSpalte>& spalten) {
    grid->clear();
    grid->setColumnCount(int(spalten.size()));
    QStringList titel;
    for (const auto& s : spalten)
        titel << s.Titel;
    grid->setHorizontalHeaderLabels(titel);
    grid->setRowCount(0);
    for (; !q.Eof(); q.Next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < spalten.size(); ++c) {
            const TGridSpalte& s = spalten.at(c);
            if (!s.Betrag) {
                grid->setItem(r, c, new QTableWidgetItem(q.AsString(s.Feld)));
                continue;
            }
            auto* zelle = new QTableWidgetItem(q.IsNull(s.Feld) ? QString() : ZahlMitStellen(q.AsFloat(s.Feld)));
            zelle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, zelle);
        }
    }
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
    connect(cb_tabelle, qOverload<int>(&QComboBox::activated), this,
            [this] { RunGuarded([this] { ZuordnungZeigen(ImportassistentQuellSpalten(Auftrag()), nullptr); }); });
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
}

void TImportassistentFormular::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { ImportierteLaden(); });
}

void TImportassistentFormular::FormatGewaehlt() {
    const auto format = static_cast<TImportQuellformat>(qMax(0, cb_format->currentIndex()));
    const TImportQuellformatInfo& f = ImportQuellformatInfo(format);
    // An ODBC data source is named in the file's field, with no file to choose.
    const bool odbc = format == TImportQuellformat::Odbc;
    ed_datei->setEnabled(f.Lesen != nullptr || odbc);
    btn_datei->setEnabled(f.Lesen != nullptr);
    lbl_datei->setText(odbc ? QStringLiteral("Datenquelle (DSN oder Verbindungstext)") : QStringLiteral("Quelldatei"));
    ed_tabelle->setEnabled(f.Tabellen);
    cb_tabelle->setEnabled(f.TabellenNamen);
    ed_kennwort->setEnabled(odbc);
    ed_trennzeichen->setEnabled(f.Trennzeichen);
    cb_textbegrenzer->setEnabled(f.Trennzeichen);
    cb_titelzeile->setEnabled(f.Titelzeile);
}

void TImportassistentFormular::DateiendungUebernehmen() {
    const auto jetzt = static_cast<TImportQuellformat>(qMax(0, cb_format->currentIndex()));
    if (!ImportQuellformatInfo(jetzt).Lesen)
        return;
    const QString endung = QFileInfo(ed_datei->text().trimmed()).suffix().toLower();
    for (const TImportQuellformatInfo& f : ImportQuellformate())
        if (f.Endungen.contains(endung) && f.Format != jetzt) {
            cb_format->setCurrentIndex(int(f.Format));
            cb_tabelle->clear();
            return;
        }
}

void TImportassistentFormular::TabellenLesen() {
    const QString gewaehlt = cb_tabelle->currentText();
    const QStringList tabellen = ImportassistentQuellTabellen(Auftrag());
    cb_tabelle->clear();
    cb_tabelle->addItems(tabellen);
    const int i = int(tabellen.indexOf(gewaehlt));
    cb_tabelle->setCurrentIndex(i >= 0 ? i : (tabellen.isEmpty() ? -1 : 0));
}

void TImportassistentFormular::ZuordnungZeigen(const QStringList& spalten, const QList<TImportZuordnung>* zuordnung) {
    const QStringList ziele = ImportassistentZielspalten(m_kunden);
    gr_zuordnung->setRowCount(0);
    for (int i = 0; i < spalten.size(); ++i) {
        gr_zuordnung->insertRow(i);
        auto* name = new QTableWidgetItem(spalten.at(i));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        gr_zuordnung->setItem(i, 0, name);
        auto* ziel = new QComboBox(gr_zuordnung);
        ziel->addItem(kKeineZuordnung);
        ziel->addItems(ziele);
        if (zuordnung) {
            for (const TImportZuordnung& z : *zuordnung)
                if (z.Quelle == i)
                    ziel->setCurrentIndex(int(ziele.indexOf(z.Ziel)) + 1);
        } else {
            // A column named like a field of the master is mapped onto it at once.
            for (int k = 0; k < ziele.size(); ++k)
                if (ziele.at(k).compare(spalten.at(i), Qt::CaseInsensitive) == 0)
                    ziel->setCurrentIndex(k + 1);
        }
        gr_zuordnung->setCellWidget(i, 1, ziel);
    }
}

void TImportassistentFormular::btn_spaltenClick() {
    if (cb_tabelle->isEnabled()) {
        TabellenLesen();
        if (cb_tabelle->count() == 0) {
            ShowMessage(QStringLiteral("Die Quelle enthält keine Tabelle."));
            return;
        }
    }
    ZuordnungZeigen(ImportassistentQuellSpalten(Auftrag()), nullptr);
}

void TImportassistentFormular::ZuordnungenLaden(const QString& gewaehlt) {
    auto speicher = OpenProgramSettings();
    cb_zuordnung->clear();
    cb_zuordnung->addItems(ImportVorlagenNamen(m_kunden ? TImportArt::Kunden : TImportArt::Artikel, *speicher));
    cb_zuordnung->setCurrentIndex(cb_zuordnung->findText(gewaehlt));
    cb_zuordnung->setEditText(gewaehlt);
}

void TImportassistentFormular::btn_zuordnungspeichernClick() {
    QString name = cb_zuordnung->currentText().trimmed();
    if (name.isEmpty() && !InputQuery(QStringLiteral("Zuordnung speichern"), QStringLiteral("Name der Zuordnung:"), name))
        return;
    name = name.trimmed();
    const TImportArt art = m_kunden ? TImportArt::Kunden : TImportArt::Artikel;
    auto speicher = OpenProgramSettings();
    if (ImportVorlageLesen(art, name, *speicher) &&
        !AskYesNo(QStringLiteral("Die Zuordnung „%1“ gibt es bereits.\rSoll sie ersetzt werden?").arg(name)))
        return;
    const TImportassistentAuftrag a = Auftrag();
    TImportVorlage v;
    v.Name = name;
    v.Format = a.Format;
    v.Optionen = a.Optionen;
    v.Zahlformat = a.Zahlformat;
    for (const TImportZuordnung& z : a.Zuordnung)
        v.Spalten.append({gr_zuordnung->item(z.Quelle, 0)->text(), z.Ziel});
    ImportVorlageSpeichern(art, v, *speicher);
    ZuordnungenLaden(name);
    ShowMessage(QStringLiteral("Die Zuordnung „%1“ wurde gespeichert.").arg(name));
}

void TImportassistentFormular::btn_zuordnungladenClick() {
    const QString name = cb_zuordnung->currentText().trimmed();
    auto speicher = OpenProgramSettings();
    const std::optional<TImportVorlage> v = ImportVorlageLesen(m_kunden ? TImportArt::Kunden : TImportArt::Artikel, name, *speicher);
    if (!v) {
        ShowMessage(QStringLiteral("Es gibt keine gespeicherte Zuordnung „%1“.").arg(name));
        return;
    }
    // The source stays in the format chosen for it (a .docx stays a Word document, whatever the mapping was
    // saved with); the mapping's settings apply where that format has them. The file is read with them, and a
    // mapping that does not fit it changes nothing.
    DateiendungUebernehmen();
    TImportassistentAuftrag a = Auftrag();
    const TImportVorlage anwenden = ImportVorlageFuerFormat(*v, a.Format, a.Optionen);
    a.Optionen = anwenden.Optionen;
    a.Zahlformat = anwenden.Zahlformat;
    QStringList spalten;
    try {
        spalten = ImportassistentQuellSpalten(a);
    } catch (const EFehler& e) {
        const TImportQuellformatInfo& f = ImportQuellformatInfo(a.Format);
        throw ETestException(QStringLiteral("Die Zuordnung „%1“ kann nicht geladen werden: die Quelle „%2“ ist als %3 nicht lesbar.\r\r%4")
                                 .arg(v->Name, QFileInfo(a.Datei.trimmed()).fileName(), f.Name, e.Message()) +
                             (v->Format != a.Format ? QStringLiteral("\r\rDie Zuordnung wurde für %1 gespeichert.")
                                                          .arg(ImportQuellformatInfo(v->Format).Name)
                                                    : QString()));
    }
    const QList<TImportZuordnung> zuordnung = ImportVorlageAnwenden(*v, spalten, ImportassistentZielspalten(m_kunden));
    ed_trennzeichen->setText(a.Optionen.Trennzeichen.isNull() ? QString() : QString(a.Optionen.Trennzeichen));
    cb_textbegrenzer->setChecked(!a.Optionen.Textbegrenzer.isNull());
    cb_titelzeile->setChecked(a.Optionen.Titelzeile);
    ed_tabelle->setValue(a.Optionen.Tabelle);
    if (cb_tabelle->findText(a.Optionen.TabellenName) < 0 && !a.Optionen.TabellenName.isEmpty())
        cb_tabelle->addItem(a.Optionen.TabellenName);
    cb_tabelle->setCurrentIndex(cb_tabelle->findText(a.Optionen.TabellenName));
    cb_zahlformat->setCurrentIndex(int(a.Zahlformat));
    ZuordnungZeigen(spalten, &zuordnung);
}

void TImportassistentFormular::btn_zuordnungloeschenClick() {
    const QString name = cb_zuordnung->currentText().trimmed();
    auto speicher = OpenProgramSettings();
    const TImportArt art = m_kunden ? TImportArt::Kunden : TImportArt::Artikel;
    if (!ImportVorlageLesen(art, name, *speicher)) {
        ShowMessage(QStringLiteral("Es gibt keine gespeicherte Zuordnung „%1“.").arg(name));
        return;
    }
    if (!AskYesNo(QStringLiteral("Zuordnung „%1“ wirklich löschen?").arg(name)))
        return;
    ImportVorlageLoeschen(art, name, *speicher);
    ZuordnungenLaden(QString());
}

TImportassistentAuftrag TImportassistentFormular::Auftrag() const {
    TImportassistentAuftrag a = ImportassistentAusSession(m_kunden);
    a.Datei = ed_datei->text();
    a.Format = static_cast<TImportQuellformat>(qMax(0, cb_format->currentIndex()));
    const QString t = ed_trennzeichen->text();
    a.Optionen.Trennzeichen = t.isEmpty() ? QChar() : t.at(0);
    a.Optionen.Textbegrenzer = cb_textbegrenzer->isChecked() ? QChar(QLatin1Char('"')) : QChar();
    a.Optionen.Titelzeile = cb_titelzeile->isChecked();
    a.Optionen.Tabelle = ed_tabelle->value();
    a.Optionen.TabellenName = cb_tabelle->currentText();
    a.Kennwort = ed_kennwort->text();
    a.Zahlformat = static_cast<TImportZahlformat>(qMax(0, cb_zahlformat->currentIndex()));
    if (a.Format == TImportQuellformat::Zwischenablage) {
        if (const QMimeData* inhalt = QGuiApplication::clipboard()->mimeData()) {
            if (inhalt->hasHtml())
                a.Zwischenablage.Html = inhalt->html();
            if (inhalt->hasText())
                a.Zwischenablage.Text = inhalt->text();
        }
    }
    for (int i = 0; i < gr_zuordnung->rowCount(); ++i) {
        const auto* ziel = qobject_cast<QComboBox*>(gr_zuordnung->cellWidget(i, 1));
        if (ziel && ziel->currentIndex() > 0)
            a.Zuordnung.append({ziel->currentText(), i});
    }
    return a;
}

void TImportassistentFormular::btn_calculateClick() {
    me_errors->clear();
    pb_fortschritt->setValue(0);
    TImportassistentAuftrag a = Auftrag();
    TFortschrittsAnzeige anzeige(pb_fortschritt);
    a.Fortschritt = &anzeige;
    const TImportassistentErgebnis e = Importieren(a);
    me_errors->addItems(e.Fehler);
    // Only new records are appended: the rows left out for that are said, else "Import beendet" after a file
    // of known keys reads as if it had been imported.
    if (e.Ausgefuehrt && e.Vorhanden > 0)
        me_errors->addItem(e.Vorhanden == 1 ? QStringLiteral("1 Zeile nicht importiert: ihr Datensatz ist schon vorhanden.")
                                            : QStringLiteral("%1 Zeilen nicht importiert: ihre Datensätze sind schon vorhanden.").arg(e.Vorhanden));
    ImportierteLaden();
}

// ---- Articles ----

Tfrm_artikelimport::Tfrm_artikelimport(QWidget* parent) : TImportassistentFormular(false, parent) {
    setObjectName(QStringLiteral("frm_artikelimport"));
    setWindowTitle(QStringLiteral("Artikel Import"));
    frm_artikelimport = this;
    auto* kopf = static_cast<QHBoxLayout*>(Kopfzeile);
    kopf->addWidget(new QLabel(QStringLiteral("Artikel importieren"), this));
    kopf->addStretch(1);
    kopf->addWidget(new QLabel(QStringLiteral("Vorlageartikel"), this));
    ed_artikel = MakeEdit(this, "ed_artikel");
    kopf->addWidget(ed_artikel);
    btn_artikel = MakeButton(this, "btn_artikel", QStringLiteral("..."));
    kopf->addWidget(btn_artikel);
    lbl_artikelbez = MakeLabel(this, "lbl_artikelbez", QStringLiteral("kein Vorlageartikel"));
    kopf->addWidget(lbl_artikelbez);
    ed_lagerort = MakeCombo(this, "ed_lagerort");
    LagerortWahlFuellen(ed_lagerort);
    if (ed_lagerort->isVisibleTo(this)) {
        kopf->addWidget(new QLabel(QStringLiteral("Lagerbestand in Lagerort"), this));
        kopf->addWidget(ed_lagerort);
    }
    gr_kunden->setColumnCount(3);

    connect(ed_artikel, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { ed_artikelExit(); }); });
    connect(btn_artikel, &QPushButton::clicked, this, [this] {
        RunGuarded([this] { OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akArtikelimport, ed_artikel->text().trimmed()); });
    });
    auto* fs = new TFormStorage(this, QStringLiteral("fs_artikelimport"));
    fs->StoredProps = {QStringLiteral("ed_artikel.text"), QStringLiteral("lbl_artikelbez.text"), QStringLiteral("ed_datei.text"),
                       QStringLiteral("cb_format.currentIndex"), QStringLiteral("ed_tabelle.value"),
                       QStringLiteral("ed_trennzeichen.text"), QStringLiteral("cb_textbegrenzer.checked"),
                       QStringLiteral("cb_titelzeile.checked"), QStringLiteral("cb_zahlformat.currentIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_artikelimport::~Tfrm_artikelimport() = default;

void Tfrm_artikelimport::ed_artikelExit() {
    const QString text = ed_artikel->text().trimmed();
    if (text.isEmpty())
        return;
    const QString nummer = SearchMatchcode(mcArtikel, text, QString::number(Session().CurrentFirma), QString(),
                                           QStringLiteral("%"), false);
    ed_artikel->setText(nummer);
    TArtikelDaten d;
    ReadArtikelDaten(nummer, d);
    if (d.Gefunden) {
        lbl_artikelbez->setText(d.Name_AR);
    } else {
        lbl_artikelbez->setText(QStringLiteral("kein Vorlageartikel"));
        ShowMessage(QStringLiteral("Artikel im Artikelstamm nicht vorhanden!"));
    }
}

TImportassistentErgebnis Tfrm_artikelimport::Importieren(TImportassistentAuftrag& a) {
    a.Vorlageartikel = ed_artikel->text();
    a.Lagerort = GewaehlterLagerort(ed_lagerort);
    TArtikelDaten d;
    if (!a.Vorlageartikel.trimmed().isEmpty())
        ReadArtikelDaten(a.Vorlageartikel.trimmed(), d);
    if (!d.Gefunden)
        lbl_artikelbez->setText(QStringLiteral("kein Vorlageartikel"));
    return ArtikelimportAssistent(a);
}

void Tfrm_artikelimport::ImportierteLaden() {
    TQuery q(MainDb(), QStringLiteral("select Artikel, Name_AR, Preis1 from Artikelstamm where BenutzerSession = :psession order by Artikel"));
    q.Param(QStringLiteral("psession"), Session().CurrentSessionId.left(15)).Open();
    GridFuellen(gr_kunden, q, {{QStringLiteral("Artikel"), QStringLiteral("Artikel")}, {QStringLiteral("Name_AR"), QStringLiteral("Name")},
                               {QStringLiteral("Preis1"), QStringLiteral("Preis1"), true}});
}

void Tfrm_artikelimport::closeEvent(QCloseEvent* event) {
    // Imported articles get their store rows when stores are in use.
    RunGuarded([] { CleanupLagerstamm(); });
    QDialog::closeEvent(event);
}

// ---- Customers ----

Tfrm_kundenimport::Tfrm_kundenimport(QWidget* parent) : TImportassistentFormular(true, parent) {
    setObjectName(QStringLiteral("frm_kundenimport"));
    setWindowTitle(QStringLiteral("Kunden Import"));
    frm_kundenimport = this;
    auto* kopf = static_cast<QHBoxLayout*>(Kopfzeile);
    kopf->addWidget(new QLabel(QStringLiteral("Kunden importieren"), this));
    kopf->addStretch(1);
    cb_kundeauto = Named<QCheckBox>(this, "cb_kundeauto");
    cb_kundeauto->setText(QStringLiteral("Kundennummer automatisch vergeben"));
    cb_kundeauto->setChecked(true);
    kopf->addWidget(cb_kundeauto);
    auto* fs = new TFormStorage(this, QStringLiteral("fs_kundenimport"));
    fs->StoredProps = {QStringLiteral("cb_kundeauto.checked"), QStringLiteral("ed_datei.text"), QStringLiteral("cb_format.currentIndex"),
                       QStringLiteral("ed_tabelle.value"), QStringLiteral("ed_trennzeichen.text"), QStringLiteral("cb_textbegrenzer.checked"),
                       QStringLiteral("cb_titelzeile.checked"), QStringLiteral("cb_zahlformat.currentIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_kundenimport::~Tfrm_kundenimport() = default;

TImportassistentErgebnis Tfrm_kundenimport::Importieren(TImportassistentAuftrag& a) {
    a.KundeAuto = cb_kundeauto->isChecked();
    return KundenimportAssistent(a);
}

void Tfrm_kundenimport::ImportierteLaden() {
    TQuery q(MainDb(), QStringLiteral("select Kunde, Name_KU, Strasse_Hnr, PLZ, Ort from Kundenstamm where Firma = :pfirma and "
                                      "BenutzerSession = :psession order by Kunde"));
    q.Param(QStringLiteral("pfirma"), Session().CurrentFirma).Param(QStringLiteral("psession"), Session().CurrentSessionId.left(15)).Open();
    GridFuellen(gr_kunden, q, {{QStringLiteral("Kunde"), QStringLiteral("Kunde")}, {QStringLiteral("Name_KU"), QStringLiteral("Name")},
                               {QStringLiteral("Strasse_Hnr"), QStringLiteral("Strasse")}, {QStringLiteral("PLZ"), QStringLiteral("PLZ")},
                               {QStringLiteral("Ort"), QStringLiteral("Ort")}});
}

void RegisterImportassistentFormulare() {
    RegisterFormOpener(QStringLiteral("Tfrm_artikelimport"), [](const QString&) {
        auto* f = frm_artikelimport ? frm_artikelimport.data() : new Tfrm_artikelimport;
        f->show();
        f->raise();
    });
    RegisterFormOpener(QStringLiteral("Tfrm_kundenimport"), [](const QString&) {
        auto* f = frm_kundenimport ? frm_kundenimport.data() : new Tfrm_kundenimport;
        f->show();
        f->raise();
    });
    RegisterArtikelZiel(akArtikelimport, [](const TArtikelUebergabe& artikel) {
        if (!frm_artikelimport)
            return false;
        frm_artikelimport->ed_artikel->setText(artikel.Artikel);
        frm_artikelimport->lbl_artikelbez->setText(artikel.Name);
        return true;
    });
}
