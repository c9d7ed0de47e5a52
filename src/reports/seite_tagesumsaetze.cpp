/*
 * Offers the day closings of a date range in a grid and writes them to an Excel workbook. The
 * buttons run their handlers through RunGuarded. The show button hands the query result to Zeigen,
 * and the Excel button takes its rows from Modell without querying again. DateiWahl and
 * DateiOeffnen, when set, replace the save dialog and the opening of the file, while
 * FortschrittBeobachter only listens in; all three are static and so shared by every instance of
 * the page.
 */
#include "reports/seite_tagesumsaetze.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/rules/tabellenexport.h"
#include "core/session.h"
#include "core/ui/controls.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

std::function<QString(QWidget*, const QString&)> TSeiteTagesumsaetze::DateiWahl;
std::function<void(const QString&)> TSeiteTagesumsaetze::DateiOeffnen;
std::function<void(int, int, const QString&)> TSeiteTagesumsaetze::FortschrittBeobachter;

namespace {
QString Waehlen(QWidget* parent, const QString& vorschlag) {
    if (TSeiteTagesumsaetze::DateiWahl)
        return TSeiteTagesumsaetze::DateiWahl(parent, vorschlag);
    return QFileDialog::getSaveFileName(parent, QString(), vorschlag, QStringLiteral("MS Excel (*.xlsx)"));
}
void Oeffnen(const QString& datei) {
    if (TSeiteTagesumsaetze::DateiOeffnen)
        return TSeiteTagesumsaetze::DateiOeffnen(datei);
    QDesktopServices::openUrl(QUrl::fromLocalFile(datei));
}
}  // namespace

TSeiteTagesumsaetze::TSeiteTagesumsaetze(QWidget* parent) : TAuswertungsSeite("ts_tagesumsaetze", QStringLiteral("Tagesumsätze"), parent) {
    Vondatum = ed_vondatum5 = Datum("ed_vondatum5", QStringLiteral("von Datum"));
    Bisdatum = ed_bisdatum5 = Datum("ed_bisdatum5", QStringLiteral("bis Datum"));
    btn_tagesabrechnungen = Knopf("btn_tagesabrechnungen", QStringLiteral("Tagesumsätze anzeigen"));
    btn_tagesabrechnungenexportieren = Knopf("btn_tagesabrechnungenexportieren", QStringLiteral("Export nach Excel"));
    btn_tagesabrechnungenexportieren_csv = Knopf("btn_tagesabrechnungenexportieren_csv", QStringLiteral("Export nach Wahl"));
    // Hidden until SetExportNachWahl(true). This state also decides which way the Excel button
    // exports.
    btn_tagesabrechnungenexportieren_csv->hide();
    MitGrid("gr_tagesabrechnungen");
    gr_tagesabrechnungen = Grid;
    connect(btn_tagesabrechnungen, &QPushButton::clicked, this, [this] { RunGuarded([this] { btn_tagesabrechnungenClick(); }); });
    connect(btn_tagesabrechnungenexportieren, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btn_tagesabrechnungenexportierenClick(); }); });
    connect(btn_tagesabrechnungenexportieren_csv, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { btn_tagesabrechnungenexportieren_csvClick(); }); });
}

// isHidden() reports the button's own flag; isVisible() would also be false while the page or a
// parent is not shown, and the setting would then read as off.
bool TSeiteTagesumsaetze::ExportNachWahl() const { return !btn_tagesabrechnungenexportieren_csv->isHidden(); }

void TSeiteTagesumsaetze::SetExportNachWahl(bool sichtbar) { btn_tagesabrechnungenexportieren_csv->setVisible(sichtbar); }

void TSeiteTagesumsaetze::btn_tagesabrechnungenClick() {
    QStringList felder, titel;
    for (const TExportSpalte& s : TagesabrechnungsSpalten()) {
        felder << s.Feld;
        titel << s.Titel;
    }
    Zeigen(Tagesabrechnungen(Session().CurrentFirma, Tage()), felder, titel);
}

// With the second export button shown, this one writes to a fixed path without asking; otherwise
// the save dialog comes first. An empty list does nothing either way.
void TSeiteTagesumsaetze::btn_tagesabrechnungenexportierenClick() {
    if (Modell->Liste().Zeilen.isEmpty())
        return;
    if (ExportNachWahl()) {
        // the direct export into the program's export folder
        QDir().mkpath(ProgramPath(QStringLiteral("Export")));
        Oeffnen(ExportGridToFile(ProgramPath(QStringLiteral("Export/Tagesabrechnungen.xlsx"))));
        return;
    }
    const QString datei = Waehlen(this, m_speicherDatei.isEmpty() ? QStringLiteral("Tagesumsaetze.xlsx") : m_speicherDatei);
    if (datei.isEmpty())
        return;
    // Remembered only once a name was chosen, so a cancelled dialog keeps the earlier proposal.
    m_speicherDatei = datei;
    Oeffnen(ExportGridToFile(datei));
}

QString TSeiteTagesumsaetze::ExportGridToFile(const QString& datei) {
    QProgressDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Export nach Excel"));
    dialog.setCancelButton(nullptr);
    dialog.setWindowModality(Qt::WindowModal);
    // Zero shows the dialog at once instead of after Qt's default delay.
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(true);
    return ExportiereTagesabrechnungen(Modell->Liste(), datei, [&dialog](int position, int maximum) {
        const QString text = ExportFortschrittText(position, maximum);
        // Set before the value, because the position is measured against it and reaching it closes
        // the dialog.
        dialog.setMaximum(maximum);
        // An empty text leaves the last label standing.
        if (!text.isEmpty())
            dialog.setLabelText(text);
        dialog.setValue(position);
        if (FortschrittBeobachter)
            FortschrittBeobachter(position, maximum, text);
    });
}

void TSeiteTagesumsaetze::btn_tagesabrechnungenexportieren_csvClick() { Exportieren(); }
