/*
 * Drives the import of articles and customers from files, data sources or the clipboard: the
 * source's columns are read, mapped onto fields of the master and handed over as one order record.
 * The shared form holds the format switches, the column mapping, the stored mappings and the
 * cancellable reading; the two derived dialogs add their head controls, the import call and the
 * query for the result list. Auftrag gathers the controls into that record for reading, saving and
 * importing alike. Every longer reading runs through MitLeseanzeige, which locks the other
 * controls and keeps a second one from starting.
 */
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
#include "core/rules/kindprozess.h"
#include "core/ui/spaltenbreiten.h"
#include "core/ui/hilfe.h"
#include "core/ui/mausrad.h"
#include "documents/rules/sammelfakturalauf.h"
#include "exchange/importbestand.h"
#include "exchange/importzuordnungen.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLocale>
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

// Set in the constructors and null again once the dialog is gone. The openers and the article
// hand-over at the end test them first.
QPointer<Tfrm_artikelimport> frm_artikelimport;
QPointer<Tfrm_kundenimport> frm_kundenimport;

namespace {

// The first entry of every mapping box. Index 0 therefore means "not imported", and the target
// field number k of the list sits at index k + 1.
const QString kKeineZuordnung = QStringLiteral("(nicht importieren)");

// One column of the result list: field of the query, heading, and whether it is shown as an
// amount. The default of false lets text columns be written with two values.
struct TGridSpalte {
    QString Feld;
    QString Titel;
    bool Betrag = false;
};

// Amounts as every list of the program shows money (the user's decimals, two places); the stored values stay.
void GridFuellen(QTableWidget* grid, TQuery& q, const QList<TGridSpalte>& spalten) {
    // clear removes the headings along with the cells, so the headings are set after it.
    grid->clear();
    grid->setColumnCount(int(spalten.size()));
    QStringList titel;
    for (const auto& s : spalten)
        titel << s.Titel;
    grid->setHorizontalHeaderLabels(titel);
    grid->setRowCount(0);
    // Starts from the query's current row and runs to its end; the query must be open already, and
    // an empty result leaves just the headings.
    for (; !q.Eof(); q.Next()) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < spalten.size(); ++c) {
            const TGridSpalte& s = spalten.at(c);
            if (!s.Betrag) {
                grid->setItem(r, c, new QTableWidgetItem(q.AsString(s.Feld)));
                continue;
            }
            // A null amount stays an empty cell, so it can be told from a price of zero.
            auto* zelle = new QTableWidgetItem(q.IsNull(s.Feld) ? QString() : ZahlMitStellen(q.AsFloat(s.Feld)));
            zelle->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, zelle);
        }
    }
}

}  // namespace

// Loads the list of imported records at each showing through the derived dialog's query.
// RunGuarded is needed here too, as exceptions must not leave a Qt event handler.
void TImportassistentFormular::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    RunGuarded([this] { ImportierteLaden(); });
}

// Enables just the controls that mean something for the chosen format, as its description says.
// Disabled controls keep their values, and Auftrag still reads them.
void TImportassistentFormular::FormatGewaehlt() {
    // With nothing chosen the index is -1, which is raised to 0, the first format. The cast
    // requires the box's entries to stand in the order of the enum.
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

// Switches to a format that claims the file's extension, compared in lower case: "Liste.CSV" is
// looked up as "csv". An extension no other format claims leaves the choice alone.
void TImportassistentFormular::DateiendungUebernehmen() {
    const auto jetzt = static_cast<TImportQuellformat>(qMax(0, cb_format->currentIndex()));
    // A format without a reader for files takes no file name, so the extension says nothing about
    // it.
    if (!ImportQuellformatInfo(jetzt).Lesen)
        return;
    const QString endung = QFileInfo(ed_datei->text().trimmed()).suffix().toLower();
    for (const TImportQuellformatInfo& f : ImportQuellformate())
        if (f.Endungen.contains(endung) && f.Format != jetzt) {
            cb_format->setCurrentIndex(int(f.Format));
            // The table names came from reading the file in the former format.
            cb_tabelle->clear();
            return;
        }
}

// Refills the table list and keeps the earlier choice if the source still has it. With "B" chosen
// and the tables "A" and "B" the index is 1; if "B" is gone it is 0, and without tables -1.
void TImportassistentFormular::TabellenLesen() {
    const QString gewaehlt = cb_tabelle->currentText();
    // Read before the box is cleared: the order takes the chosen table from it, and a failing read
    // leaves the old list standing.
    const QStringList tabellen = ImportassistentQuellTabellen(Auftrag());
    cb_tabelle->clear();
    cb_tabelle->addItems(tabellen);
    const int i = int(tabellen.indexOf(gewaehlt));
    cb_tabelle->setCurrentIndex(i >= 0 ? i : (tabellen.isEmpty() ? -1 : 0));
}

// Builds one row per source column, with the row number as the column's index; Auftrag depends on
// that. Without a mapping, columns are matched to fields by equal names; with one, only its
// entries are set.
void TImportassistentFormular::ZuordnungZeigen(const QStringList& spalten, const QList<TImportZuordnung>* zuordnung) {
    const QStringList ziele = ImportassistentZielspalten(m_kunden);
    gr_zuordnung->setRowCount(0);
    for (int i = 0; i < spalten.size(); ++i) {
        gr_zuordnung->insertRow(i);
        auto* name = new QTableWidgetItem(spalten.at(i));
        // The column name is read-only because saving a mapping takes it from this cell as the
        // key.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        gr_zuordnung->setItem(i, 0, name);
        auto* ziel = new QComboBox(gr_zuordnung);
        ziel->addItem(kKeineZuordnung);
        ziel->addItems(ziele);
        if (zuordnung) {
            // A target that is not in the list gives -1, and adding 1 turns that into 0, "not
            // imported". A target at position 1 becomes index 2. Should two entries name the same
            // source column, the later one wins.
            for (const TImportZuordnung& z : *zuordnung)
                if (z.Quelle == i)
                    ziel->setCurrentIndex(int(ziele.indexOf(z.Ziel)) + 1);
        } else {
            // A column named like a field of the master is mapped onto it at once.
            for (int k = 0; k < ziele.size(); ++k)
                if (ziele.at(k).compare(spalten.at(i), Qt::CaseInsensitive) == 0)
                    ziel->setCurrentIndex(k + 1);
        }
        // The table takes ownership of the box and deletes it when the rows are reset.
        gr_zuordnung->setCellWidget(i, 1, ziel);
    }
}

// Reads the tables, where the format has them, and then the columns of the chosen one. The mapping
// shown before is replaced by one matched by name.
void TImportassistentFormular::btn_spaltenClick() {
    bool keineTabelle = false;
    // (the reading rests the controls: whether the format has tables is asked before)
    const bool tabellen = cb_tabelle->isEnabled();
    MitLeseanzeige([&] {
        if (tabellen) {
            TabellenLesen();
            keineTabelle = cb_tabelle->count() == 0;
            if (keineTabelle)
                return;
        }
        // The order is built anew here, after TabellenLesen, so it carries the table just chosen.
        ZuordnungZeigen(ImportassistentQuellSpalten(Auftrag()), nullptr);
    });
    // Shown after the reading has ended, when the controls are enabled again.
    if (keineTabelle)
        ShowMessage(QStringLiteral("Die Quelle enthält keine Tabelle."));
}

// Runs a reading with the other controls locked and a cancel button that appears when it takes
// longer. A call during a running reading returns without running the function, so callers must
// cope with their results staying as initialised.
void TImportassistentFormular::MitLeseanzeige(const std::function<void()>& lesen) {
    if (m_liest)
        return;  // a click that came through while a reading runs
    // Every control but the reading's own rests meanwhile, so nothing starts a second reading or an import.
    QList<QPointer<QWidget>> ruhend;
    // Direct children are enough, as disabling a widget disables what is inside it. Only those
    // enabled now are noted, so a control the format had switched off stays off afterwards.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isEnabled() && w != btn_abbrechen && w != lbl_lesen && w != pb_fortschritt) {
            w->setEnabled(false);
            // Guarded pointers, because events are processed during the reading and a widget could
            // be gone by its end.
            ruhend << w;
        }
    m_liest = true;
    m_abbrechen = false;
    // Restores the controls in its destructor, so this also happens when the reading throws. It is
    // declared before the watcher and thus destroyed after it: the callback's object is gone
    // before the controls come back.
    struct TEnde {
        TImportassistentFormular* f;
        QList<QPointer<QWidget>>& ruhend;
        ~TEnde() {
            for (const QPointer<QWidget>& w : ruhend)
                if (w)
                    w->setEnabled(true);
            f->m_liest = false;
            f->btn_abbrechen->setVisible(false);
            f->lbl_lesen->setVisible(false);
            // A maximum of 0 marks the moving bar set in the callback. A range that an import set
            // for its own progress is kept.
            if (f->pb_fortschritt->maximum() == 0)
                f->pb_fortschritt->setRange(0, 100);
        }
    } ende{this, ruhend};
    // The callback gets the time spent and the bytes received so far, and its return value says
    // whether to go on: false once cancelling was requested.
    TKindWache wache([this](qint64 ms, qint64 bytes) {
        // The button, the text and the moving bar appear with the first callback, so a reading
        // that ends before it shows none of them.
        if (!btn_abbrechen->isVisible()) {
            btn_abbrechen->setVisible(true);
            lbl_lesen->setVisible(true);
            pb_fortschritt->setRange(0, 0);  // the library says nothing of how far it is: the bar moves while it works
        }
        // Whole seconds by integer division: 3400 ms read "3 s". The amount is in units of 1024 *
        // 1024 bytes, so 1572864 bytes read "1,5 MB".
        QString text = QStringLiteral("Die Datei wird gelesen … %1 s").arg(ms / 1000);
        if (bytes > 0)
            text += QStringLiteral(", %1 MB übernommen").arg(QLocale(QLocale::German).toString(double(bytes) / (1024 * 1024), 'f', 1));
        lbl_lesen->setText(text);
        // Lets the click on cancel and the repainting through while the reading blocks the event
        // loop. It also lets closing and further clicks in, which is why m_liest is tested in
        // several places.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return !m_abbrechen;
    });
    lesen();
}

void TImportassistentFormular::closeEvent(QCloseEvent* event) {
    // Closed while a file is read: the reading stops first, the window stays for its message.
    if (m_liest) {
        // Only a request: the reading ends when the callback next returns false, and the user has
        // to close the window again after that.
        m_abbrechen = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The Escape key calls reject directly, without a close event, so the same guard is needed here.
void TImportassistentFormular::reject() {
    if (m_liest) {
        m_abbrechen = true;
        return;
    }
    QDialog::reject();
}

// Refills the list of stored mappings, kept apart for customers and articles, and leaves the given
// name in the edit field even if the list lacks it.
void TImportassistentFormular::ZuordnungenLaden(const QString& gewaehlt) {
    auto speicher = OpenProgramSettings();
    cb_zuordnung->clear();
    cb_zuordnung->addItems(ImportVorlagenNamen(m_kunden ? TImportArt::Kunden : TImportArt::Artikel, *speicher));
    cb_zuordnung->setCurrentIndex(cb_zuordnung->findText(gewaehlt));
    // Set after the index, because an index of -1 empties the edit field.
    cb_zuordnung->setEditText(gewaehlt);
}

// Saves format, options, number format and column pairs under the name in the box, asking for one
// if it is empty. The file name and the password are not copied into the mapping.
void TImportassistentFormular::btn_zuordnungspeichernClick() {
    QString name = cb_zuordnung->currentText().trimmed();
    if (name.isEmpty() && !InputQuery(QStringLiteral("Zuordnung speichern"), QStringLiteral("Name der Zuordnung:"), name))
        return;
    name = name.trimmed();
    const TImportArt art = m_kunden ? TImportArt::Kunden : TImportArt::Artikel;
    auto speicher = OpenProgramSettings();
    // The question comes only if the name is taken; answering no leaves the stored mapping
    // unchanged.
    if (ImportVorlageLesen(art, name, *speicher) &&
        !AskYesNo(QStringLiteral("Die Zuordnung „%1“ gibt es bereits.\rSoll sie ersetzt werden?").arg(name)))
        return;
    const TImportassistentAuftrag a = Auftrag();
    TImportVorlage v;
    v.Name = name;
    v.Format = a.Format;
    v.Optionen = a.Optionen;
    v.Zahlformat = a.Zahlformat;
    // Source columns are saved by name, not by position, so that a mapping can be fitted to a file
    // with another column order. z.Quelle is the row in the table.
    for (const TImportZuordnung& z : a.Zuordnung)
        v.Spalten.append({gr_zuordnung->item(z.Quelle, 0)->text(), z.Ziel});
    ImportVorlageSpeichern(art, v, *speicher);
    // Reads the list again so the new name is in it and selected.
    ZuordnungenLaden(name);
    ShowMessage(QStringLiteral("Die Zuordnung „%1“ wurde gespeichert.").arg(name));
}

// Applies a stored mapping to the source now chosen. The file is read with the mapping's settings
// first, and the controls are changed only when that has succeeded.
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
    // Work goes on in this copy; until the columns are read the option controls keep their values.
    TImportassistentAuftrag a = Auftrag();
    const TImportVorlage anwenden = ImportVorlageFuerFormat(*v, a.Format, a.Optionen);
    a.Optionen = anwenden.Optionen;
    a.Zahlformat = anwenden.Zahlformat;
    QStringList spalten;
    try {
        MitLeseanzeige([&] { spalten = ImportassistentQuellSpalten(a); });
    } catch (const EFehler& e) {
        const TImportQuellformatInfo& f = ImportQuellformatInfo(a.Format);
        // The message is wrapped to name the mapping, the file and the format it was read as.
        // Another sentence names the mapping's own format if the two differ, since that is a
        // likely cause.
        throw ETestException(QStringLiteral("Die Zuordnung „%1“ kann nicht geladen werden: die Quelle „%2“ ist als %3 nicht lesbar.\r\r%4")
                                 .arg(v->Name, QFileInfo(a.Datei.trimmed()).fileName(), f.Name, e.Message()) +
                             (v->Format != a.Format ? QStringLiteral("\r\rDie Zuordnung wurde für %1 gespeichert.")
                                                          .arg(ImportQuellformatInfo(v->Format).Name)
                                                    : QString()));
    }
    // Turns the saved column names into positions in the columns just read.
    const QList<TImportZuordnung> zuordnung = ImportVorlageAnwenden(*v, spalten, ImportassistentZielspalten(m_kunden));
    // A null character stands for "none" and becomes an empty field, the reverse of what Auftrag
    // does.
    ed_trennzeichen->setText(a.Optionen.Trennzeichen.isNull() ? QString() : QString(a.Optionen.Trennzeichen));
    cb_textbegrenzer->setChecked(!a.Optionen.Textbegrenzer.isNull());
    cb_titelzeile->setChecked(a.Optionen.Titelzeile);
    ed_tabelle->setValue(a.Optionen.Tabelle);
    // The table list may not have been read yet, so the mapping's table is added if missing;
    // otherwise it could not be selected.
    if (cb_tabelle->findText(a.Optionen.TabellenName) < 0 && !a.Optionen.TabellenName.isEmpty())
        cb_tabelle->addItem(a.Optionen.TabellenName);
    cb_tabelle->setCurrentIndex(cb_tabelle->findText(a.Optionen.TabellenName));
    cb_zahlformat->setCurrentIndex(int(a.Zahlformat));
    // Passing the mapping turns off the matching by name: columns it does not mention stay
    // unmapped.
    ZuordnungZeigen(spalten, &zuordnung);
}

// Deletes after checking that the mapping exists and asking. The list is then reloaded with no
// name chosen.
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

// Starts from the session's values and overlays the controls. It changes nothing in the form, so
// it can be called as often as needed, also while the controls are locked.
TImportassistentAuftrag TImportassistentFormular::Auftrag() const {
    TImportassistentAuftrag a = ImportassistentAusSession(m_kunden);
    a.Datei = ed_datei->text();
    a.Format = static_cast<TImportQuellformat>(qMax(0, cb_format->currentIndex()));
    const QString t = ed_trennzeichen->text();
    // Only the first character counts: ";;" gives ";". An empty field gives the null character,
    // meaning no separator was set.
    a.Optionen.Trennzeichen = t.isEmpty() ? QChar() : t.at(0);
    a.Optionen.Textbegrenzer = cb_textbegrenzer->isChecked() ? QChar(QLatin1Char('"')) : QChar();
    a.Optionen.Titelzeile = cb_titelzeile->isChecked();
    a.Optionen.Tabelle = ed_tabelle->value();
    a.Optionen.TabellenName = cb_tabelle->currentText();
    a.Kennwort = ed_kennwort->text();
    a.Zahlformat = static_cast<TImportZahlformat>(qMax(0, cb_zahlformat->currentIndex()));
    // The clipboard is read at each call, so an import takes what it holds at that moment, not
    // what it held when the columns were shown.
    if (a.Format == TImportQuellformat::Zwischenablage) {
        // Both forms are passed on if present, and the choice between them is left to the reader.
        // The pointer is tested because there may be no data object.
        if (const QMimeData* inhalt = QGuiApplication::clipboard()->mimeData()) {
            if (inhalt->hasHtml())
                a.Zwischenablage.Html = inhalt->html();
            if (inhalt->hasText())
                a.Zwischenablage.Text = inhalt->text();
        }
    }
    // The row number is the source column. With the first row on "Artikel", the second not
    // imported and the third on "Preis1", the list becomes Artikel from 0 and Preis1 from 2.
    for (int i = 0; i < gr_zuordnung->rowCount(); ++i) {
        const auto* ziel = qobject_cast<QComboBox*>(gr_zuordnung->cellWidget(i, 1));
        if (ziel && ziel->currentIndex() > 0)
            a.Zuordnung.append({ziel->currentText(), i});
    }
    return a;
}

// Clears the earlier messages, runs the import of the derived dialog and lists its errors. An
// exception skips the rest, including the reloading of the list.
void TImportassistentFormular::btn_calculateClick() {
    me_errors->clear();
    pb_fortschritt->setValue(0);
    TImportassistentAuftrag a = Auftrag();
    TFortschrittsAnzeige anzeige(pb_fortschritt);
    // The order holds the address of a local object, which lives until this method ends and so
    // outlasts the import.
    a.Fortschritt = &anzeige;
    TImportassistentErgebnis e;
    // The import reads the source as well, so it gets the same locking and cancelling. Importieren
    // adds what only the derived dialog knows.
    MitLeseanzeige([&] { e = Importieren(a); });
    me_errors->addItems(e.Fehler);
    // Only new records are appended: the rows left out for that are said, else "Import beendet" after a file
    // of known keys reads as if it had been imported.
    if (e.Ausgefuehrt && e.Vorhanden > 0)
        me_errors->addItem(e.Vorhanden == 1 ? QStringLiteral("1 Zeile nicht importiert: ihr Datensatz ist schon vorhanden.")
                                            : QStringLiteral("%1 Zeilen nicht importiert: ihre Datensätze sind schon vorhanden.").arg(e.Vorhanden));
    // Reloaded even when the result reports no completed run, so the list shows what the database
    // holds.
    ImportierteLaden();
}

// ---- Articles ----

Tfrm_artikelimport::Tfrm_artikelimport(QWidget* parent) : TImportassistentFormular(false, parent) {
    setObjectName(QStringLiteral("frm_artikelimport"));
    setWindowTitle(QStringLiteral("Artikel Import"));
    frm_artikelimport = this;
    // The cast is unchecked: the base form must supply a horizontal box layout here.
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
    // The box gets its label and a place in the head line only if there are stores to choose from.
    // isVisibleTo answers that before the dialog is shown.
    if (ed_lagerort->isVisibleTo(this)) {
        kopf->addWidget(new QLabel(QStringLiteral("Lagerbestand in Lagerort"), this));
        kopf->addWidget(ed_lagerort);
    }
    // Must match the number of columns ImportierteLaden passes to the grid.
    gr_kunden->setColumnCount(3);

    connect(ed_artikel, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { ed_artikelExit(); }); });
    connect(btn_artikel, &QPushButton::clicked, this, [this] {
        // Opens the article master for choosing. The result does not come back here but through
        // the target registered under akArtikelimport at the end.
        RunGuarded([this] { OpenAuswahl(QStringLiteral("Tfrm_artikelstammdaten"), akArtikelimport, ed_artikel->text().trimmed()); });
    });
    auto* fs = new TFormStorage(this, QStringLiteral("fs_artikelimport"));
    // The password and the chosen table are left out and must be given again in a new dialog.
    fs->StoredProps = {QStringLiteral("ed_artikel.text"), QStringLiteral("lbl_artikelbez.text"), QStringLiteral("ed_datei.text"),
                       QStringLiteral("cb_format.currentIndex"), QStringLiteral("ed_tabelle.value"),
                       QStringLiteral("ed_trennzeichen.text"), QStringLiteral("cb_textbegrenzer.checked"),
                       QStringLiteral("cb_titelzeile.checked"), QStringLiteral("cb_zahlformat.currentIndex")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

Tfrm_artikelimport::~Tfrm_artikelimport() = default;

// Runs when the field loses the focus or Enter is pressed. The text is resolved to an article
// number through the matchcode search and replaces what was typed. An emptied field returns at
// once; its label is put right when the import starts.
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

// Adds the template article and the store to the order. The template is looked up again for the
// label, since the field may have been emptied or filled from storage without the check on leaving
// it.
TImportassistentErgebnis Tfrm_artikelimport::Importieren(TImportassistentAuftrag& a) {
    a.Vorlageartikel = ed_artikel->text();
    a.Lagerort = GewaehlterLagerort(ed_lagerort);
    TArtikelDaten d;
    if (!a.Vorlageartikel.trimmed().isEmpty())
        ReadArtikelDaten(a.Vorlageartikel.trimmed(), d);
    // Only the label changes; the import goes on and receives the template number as it stands in
    // the field.
    if (!d.Gefunden)
        lbl_artikelbez->setText(QStringLiteral("kein Vorlageartikel"));
    return ArtikelimportAssistent(a);
}

// Lists the articles marked with this session, that is, those it imported. The key is the first 15
// characters of the session id: "abcdefghijklmnopqrst" is looked up as "abcdefghijklmno". Records
// must have been marked with the same shortened key.
void Tfrm_artikelimport::ImportierteLaden() {
    TQuery q(MainDb(), QStringLiteral("select Artikel, Name_AR, Preis1 from Artikelstamm where BenutzerSession = :psession order by Artikel"));
    q.Param(QStringLiteral("psession"), Session().CurrentSessionId.left(15)).Open();
    GridFuellen(gr_kunden, q, {{QStringLiteral("Artikel"), QStringLiteral("Artikel")}, {QStringLiteral("Name_AR"), QStringLiteral("Name")},
                               {QStringLiteral("Preis1"), QStringLiteral("Preis1"), true}});
}

// The base class may refuse to close while a reading runs. The event is then no longer accepted,
// and the follow-up work waits for the close that succeeds.
void Tfrm_artikelimport::closeEvent(QCloseEvent* event) {
    TImportassistentFormular::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Imported articles get their store rows when stores are in use.
    RunGuarded([] { CleanupLagerstamm(); });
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
    // Automatic numbers are the preset; the check box is a stored property, so a remembered state
    // can replace it.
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

// Adds the one setting of its own; the rest of the order comes from the shared form.
TImportassistentErgebnis Tfrm_kundenimport::Importieren(TImportassistentAuftrag& a) {
    a.KundeAuto = cb_kundeauto->isChecked();
    return KundenimportAssistent(a);
}

// As for the articles, but limited to the current company, because customers are kept per company.
void Tfrm_kundenimport::ImportierteLaden() {
    TQuery q(MainDb(), QStringLiteral("select Kunde, Name_KU, Strasse_Hnr, PLZ, Ort from Kundenstamm where Firma = :pfirma and "
                                      "BenutzerSession = :psession order by Kunde"));
    q.Param(QStringLiteral("pfirma"), Session().CurrentFirma).Param(QStringLiteral("psession"), Session().CurrentSessionId.left(15)).Open();
    GridFuellen(gr_kunden, q, {{QStringLiteral("Kunde"), QStringLiteral("Kunde")}, {QStringLiteral("Name_KU"), QStringLiteral("Name")},
                               {QStringLiteral("Strasse_Hnr"), QStringLiteral("Strasse")}, {QStringLiteral("PLZ"), QStringLiteral("PLZ")},
                               {QStringLiteral("Ort"), QStringLiteral("Ort")}});
}

// An open dialog is raised again with its input and mapping intact. The article target is
// registered here as well, independent of whether a dialog exists yet.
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
        // The dialog may have been closed while the article was being chosen; false says that
        // nothing took it.
        if (!frm_artikelimport)
            return false;
        frm_artikelimport->ed_artikel->setText(artikel.Artikel);
        frm_artikelimport->lbl_artikelbez->setText(artikel.Name);
        return true;
    });
}
