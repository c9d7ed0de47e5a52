/*
 * Builds the page that exports the TSE's data as TAR files and runs the exports. Each button fills
 * an order with the folder and, for the partial exports, the client id and a range, then passes it
 * to Exportiere, which fetches the till's TSE and reports failures. Only the two complete exports
 * go on to Loeschen, which may remove the data from the TSE after the user agrees. The exports by
 * date and by number never delete, since their file holds just a part of the data.
 */
#include "tills/retail/einstellungen_tseexport.h"

#include "core/prompts.h"
#include "core/ui/controls.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Without `einzelexporte` the constructor returns early and pc_export with its fields and buttons
// stays nullptr, so code outside has to check before using them.
TEinstellungenTseExport::TEinstellungenTseExport(TTseExportKasse kasse, QWidget* parent, QLineEdit* tar, bool einzelexporte)
    : QWidget(parent), m_kasse(std::move(kasse)) {
    setObjectName(QStringLiteral("ts_export_tse"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QWidget(this);
    v->addWidget(kopf);
    TSeitenAufbau a(kopf);
    if (tar) {
        // Adding the till's own field to the layout gives it a new parent widget on this page, so
        // it is destroyed together with the page.
        ed_tar = tar;
        a.Layout()->addRow(QStringLiteral("Ablageort .tar Dateien"), ed_tar);
    } else {
        ed_tar = a.Edit("ed_tar", QStringLiteral("Ablageort .tar Dateien"));
    }
    cb_tse_leeren = a.Check("cb_tse_leeren", QStringLiteral("löschen der TSE Daten nach dem Export"));
    a.Anzeige("lbl_tse_leeren", QString(),
              QStringLiteral("Achtung: die Exportdatei muss dann 10 Jahre für das Finanzamt aufbewahrt werden!"));
    btn_tse_export = a.Knopf("btn_tse_export", QStringLiteral("Export"));
    connect(btn_tse_export, &QPushButton::clicked, this, &TEinstellungenTseExport::btn_tse_exportClick);
    if (!einzelexporte) {
        v->addStretch(1);
        return;
    }

    pc_export = Named<QTabWidget>(this, "pc_export");
    v->addWidget(pc_export);
    auto* alles = new QWidget(pc_export);
    auto* datum = new QWidget(pc_export);
    auto* nummern = new QWidget(pc_export);
    pc_export->addTab(alles, QStringLiteral("Export alles"));
    pc_export->addTab(datum, QStringLiteral("Export nach Datum"));
    pc_export->addTab(nummern, QStringLiteral("Export nach Nummern"));
    btn_export_alles = TSeitenAufbau(alles).Knopf("btn_export_alles", QStringLiteral("Export"));
    TSeitenAufbau d(datum);
    ed_vondatum_tar = d.Datum("ed_vondatum_tar", QStringLiteral("von"));
    ed_bisdatum_tar = d.Datum("ed_bisdatum_tar", QStringLiteral("bis"));
    btn_export_datum = d.Knopf("btn_export_datum", QStringLiteral("Export"));
    TSeitenAufbau n(nummern);
    // 2147483647 is the largest int and so the highest number a QSpinBox can take.
    ed_vonnummer = n.Zahl("ed_vonnummer", QStringLiteral("von Nummer"), 0, 2147483647);
    ed_bisnummer = n.Zahl("ed_bisnummer", QStringLiteral("bis Nummer"), 0, 2147483647);
    ed_vonnummer->setValue(0);
    // Left untouched, the fields ask for the numbers 0 to 9999999; anything higher is reached only
    // by raising the upper field.
    ed_bisnummer->setValue(9999999);
    btn_export_nummern = n.Knopf("btn_export_nummern", QStringLiteral("Export"));
    pc_export->hide();
    v->addStretch(1);

    connect(btn_export_alles, &QPushButton::clicked, this, &TEinstellungenTseExport::btn_export_allesClick);
    connect(btn_export_datum, &QPushButton::clicked, this, &TEinstellungenTseExport::btn_export_datumClick);
    connect(btn_export_nummern, &QPushButton::clicked, this, &TEinstellungenTseExport::btn_export_nummernClick);
}

bool TEinstellungenTseExport::Exportiere(const TTseExportAuftrag& auftrag, TTseExportErgebnis& ergebnis) {
    // Both steps can come out empty: calling an unset callback would throw, and a set one returns
    // nullptr while the TSE is off or not started.
    TKassenTse* tse = m_kasse.Tse ? m_kasse.Tse() : nullptr;
    if (!tse) {
        ShowMessage(kTseZuerstAktivieren);
        return false;
    }
    // `ergebnis` is written only from here on; without a TSE the caller's object stays as it was.
    // A result that is not Ok has already been reported when false is returned.
    ergebnis = tse->Exportieren(auftrag);
    if (!ergebnis.Ok) {
        ShowMessage(ergebnis.Meldung);
        return false;
    }
    return true;
}

void TEinstellungenTseExport::Loeschen(const TTseExportErgebnis& e) {
    // Without the tick the export ends here and no question is asked.
    if (!cb_tse_leeren->isChecked())
        return;
    // The TSE's data go only once their archive lies complete and readable on the disk, and only when the
    // user says so: what is deleted there exists nowhere else.
    if (!e.Loeschhindernis.isEmpty()) {
        ShowMessage(QStringLiteral("Die TSE-Daten wurden nicht gelöscht: ") + e.Loeschhindernis);
        return;
    }
    if (!AskYesNo(QStringLiteral("Die Daten der TSE sind vollständig in der Datei ") + QFileInfo(e.Datei).fileName() +
                  QStringLiteral(" gesichert.\rSollen sie jetzt auf der TSE gelöscht werden?\r"
                                 "Die Exportdatei muss dann 10 Jahre für das Finanzamt aufbewahrt werden!")))
        return;
    // The TSE is fetched again because the question may have stood open for a while. A TSE that is
    // gone by then gives -1 and is reported like a failed deletion.
    TKassenTse* tse = m_kasse.Tse ? m_kasse.Tse() : nullptr;
    const int code = tse ? tse->DeleteStoredData() : -1;
    if (code != 0)
        ShowMessage(QStringLiteral("Löschung der TSE-Daten fehlgeschalgen! Fehler:") + QString::number(code));
}

void TEinstellungenTseExport::btn_tse_exportClick() {
    TTseExportAuftrag a;
    // Art keeps its default for the complete export; only the partial exports set it.
    a.Ordner = ed_tar->text();
    TTseExportErgebnis e;
    if (!Exportiere(a, e))
        return;
    // The place of the file is shown before Loeschen asks, so the user can look at the archive
    // before agreeing to the deletion.
    ShowMessage(QStringLiteral("Die Datei ") + QFileInfo(e.Datei).fileName() + QStringLiteral(" finden Sie im Ordner: ") +
                QDir::toNativeSeparators(QFileInfo(e.Datei).absolutePath()));
    Loeschen(e);
}

void TEinstellungenTseExport::btn_export_allesClick() {
    TTseExportAuftrag a;
    a.Ordner = ed_tar->text();
    TTseExportErgebnis e;
    if (!Exportiere(a, e))
        return;
    ShowMessage(QStringLiteral("Die Datei finden Sie im Ordner: ") + QDir::toNativeSeparators(QFileInfo(e.Datei).absolutePath()));
    Loeschen(e);
}

void TEinstellungenTseExport::btn_export_datumClick() {
    TTseExportAuftrag a;
    a.Art = TTseExportAuftrag::NachZeit;
    a.Ordner = ed_tar->text();
    // An unset callback gives an empty client id. Blanks around the id are removed, since they
    // would not belong to the name the TSE knows.
    a.ClientID = m_kasse.ClientID ? m_kasse.ClientID().trimmed() : QString();
    a.Von = QDateTime(ed_vondatum_tar->date(), QTime(0, 0));
    a.Bis = QDateTime(ed_bisdatum_tar->date(), QTime(0, 0));
    TTseExportErgebnis e;
    // Loeschen is left out on purpose: the file covers only the chosen days, while
    // DeleteStoredData takes no range.
    if (Exportiere(a, e))
        ShowMessage(QStringLiteral("Datei finden Sie im Ordner: ") + QDir::toNativeSeparators(QFileInfo(e.Datei).absolutePath()));
}

void TEinstellungenTseExport::btn_export_nummernClick() {
    TTseExportAuftrag a;
    a.Art = TTseExportAuftrag::NachNummern;
    a.Ordner = ed_tar->text();
    a.ClientID = m_kasse.ClientID ? m_kasse.ClientID().trimmed() : QString();
    a.VonNummer = ed_vonnummer->value();
    a.BisNummer = ed_bisnummer->value();
    TTseExportErgebnis e;
    // As with the export by date, a part of the data is no ground for deleting, so the handler
    // ends with the message.
    if (Exportiere(a, e))
        ShowMessage(QStringLiteral("Datei finden Sie im Ordner: ") + QDir::toNativeSeparators(QFileInfo(e.Datei).absolutePath()));
}
