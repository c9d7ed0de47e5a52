#include "tills/retail/seite_dsfinvexport.h"

#include "core/clock.h"
#include "core/paths.h"
#include "core/programmordner.h"
#include "core/prompts.h"
#include "core/rules/checks.h"
#include "core/ui/controls.h"
#include "core/ui/fortschritt.h"
#include "tills/retail/kassenfelder.h"

#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
const QString kVorschlag = QStringLiteral("Finanzpruefung");

template <class W>
W* Zeile(TSeitenAufbau& d, W* feld, const QString& titel) {
    d.Layout()->addRow(titel, feld);
    return feld;
}
} // namespace

TDsfinvExportSeite::TDsfinvExportSeite(std::function<TDsfinvAuftrag()> kasse, QWidget* parent, const TDsfinvExportFelder& felder)
    : QWidget(parent), m_kasse(std::move(kasse)) {
    setObjectName(QStringLiteral("ts_export_dsfinv"));
    TSeitenAufbau d(this);
    const QString ordner = QStringLiteral("Ablageort DSFinV-K Dateien");
    const QString von = QStringLiteral("Zeitraum von:");
    const QString bis = QStringLiteral("bis:");
    ed_dsfinv = felder.ed_dsfinv ? Zeile(d, felder.ed_dsfinv, ordner) : d.Edit("ed_dsfinv", ordner);
    ed_dsfinv_von = felder.ed_dsfinv_von ? Zeile(d, felder.ed_dsfinv_von, von) : d.Datum("ed_dsfinv_von", von);
    ed_dsfinv_bis = felder.ed_dsfinv_bis ? Zeile(d, felder.ed_dsfinv_bis, bis) : d.Datum("ed_dsfinv_bis", bis);
    // Today until a range is kept with the settings.
    ed_dsfinv_von->setDate(Now().date());
    ed_dsfinv_bis->setDate(Now().date());
    pb_dsfinv_export = Named<QProgressBar>(this, "pb_dsfinv_export");
    pb_dsfinv_export->setRange(0, 100);
    pb_dsfinv_export->setValue(0);
    d.Layout()->addRow(QString(), pb_dsfinv_export);
    btn_dsfinv_export = d.Knopf("btn_dsfinv_export", QStringLiteral("Export"));
    connect(btn_dsfinv_export, &QPushButton::clicked, this, &TDsfinvExportSeite::btn_dsfinv_exportClick);
}

QString TDsfinvExportSeite::Vorschlagsordner() { return ProgramFolder() + kVorschlag; }

void TDsfinvExportSeite::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (ed_dsfinv->text().trimmed().isEmpty())
        ed_dsfinv->setText(QDir::toNativeSeparators(Vorschlagsordner()));
    // A till left open over night, or a range restored from the settings, would offer yesterday's closings.
    const QDate heute = Now().date();
    if (m_zeitraumTag != heute) {
        m_zeitraumTag = heute;
        ed_dsfinv_von->setDate(heute);
        ed_dsfinv_bis->setDate(heute);
    }
}

bool TDsfinvExportSeite::OrdnerBereit() {
    if (ed_dsfinv->text().trimmed().isEmpty())
        ed_dsfinv->setText(QDir::toNativeSeparators(Vorschlagsordner()));
    // The program's own folder is made without a word; a folder the user named is made once he says so, so
    // a typing error does not become a folder unseen.
    if (ProgrammordnerAnlegen(ed_dsfinv->text(), {kVorschlag}))
        return true;
    const QString ordner = StripQuotes(ed_dsfinv->text().trimmed());
    if (ordner.isEmpty() || MessageDlg(kDsfinvOrdnerAnlegen.arg(QDir::toNativeSeparators(ordner)), mtConfirmation, mbYesNo) != mrYes)
        return false;
    if (!QDir().mkpath(ordner)) {
        ShowMessage(QStringLiteral("Der Ordner %1 kann nicht angelegt werden!").arg(QDir::toNativeSeparators(ordner)));
        return false;
    }
    return true;
}

void TDsfinvExportSeite::btn_dsfinv_exportClick() {
    if (!OrdnerBereit())
        return;
    TDsfinvAuftrag a = m_kasse();
    a.Ordner = ed_dsfinv->text();
    a.Von = ed_dsfinv_von->date();
    a.Bis = ed_dsfinv_bis->date();
    TFortschrittsAnzeige fortschritt(pb_dsfinv_export);
    a.Fortschritt = &fortschritt;
    btn_dsfinv_export->setEnabled(false);
    struct TFreigabe {
        QPushButton* k;
        ~TFreigabe() { k->setEnabled(true); }
    } freigabe{btn_dsfinv_export};
    const TDsfinvErgebnis e = SchreibeDsfinvExport(a);
    ShowMessage(kDsfinvFertig + QDir::toNativeSeparators(e.Ordner));
}
