#include "tills/retail/frm_depexport.h"

#include "core/clock.h"
#include "core/data/protokoll.h"
#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/paths.h"
#include "core/prompts.h"
#include "core/ui/controls.h"
#include "tills/fiscal/depexport.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The day of the cash box's first receipt signed for RKSV: a full export begins with its start receipt.
QDate ErsterTag(int firma, const QString& kassenId) {
    TQuery q(MainDb(), QStringLiteral("select min(Erfassung) as Erster from Barverkaeufe where Firma = :pfirma and KassenID = :pkassenid and ") +
                           RksvSigniertBedingung());
    q.Param(QStringLiteral("pfirma"), firma).Param(QStringLiteral("pkassenid"), kassenId).Open();
    const QDate tag = q.IsEmpty() ? QDate() : q.AsDate(QStringLiteral("Erster"));
    return tag.isValid() ? tag : Date();
}
} // namespace

Tfrm_depexport::Tfrm_depexport(int firma, const QString& kassenId, QWidget* parent)
    : QDialog(parent), m_firma(firma), m_kassenId(kassenId.trimmed()) {
    setObjectName(QStringLiteral("frm_depexport"));
    setWindowTitle(QStringLiteral("DEP-Export"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout();
    lbl_kasse = MakeLabel(this, "lbl_kasse", m_kassenId);
    ed_vondatum = Named<QDateEdit>(this, "ed_vondatum");
    ed_bisdatum = Named<QDateEdit>(this, "ed_bisdatum");
    for (QDateEdit* d : {ed_vondatum, ed_bisdatum}) {
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
    }
    ed_vondatum->setDate(ErsterTag(m_firma, m_kassenId));
    ed_bisdatum->setDate(Date());
    f->addRow(QStringLiteral("Kassen ID"), lbl_kasse);
    f->addRow(QStringLiteral("von"), ed_vondatum);
    f->addRow(QStringLiteral("bis"), ed_bisdatum);
    v->addLayout(f);
    auto* h = new QHBoxLayout();
    btn_exportieren = MakeButton(this, "btn_exportieren", QStringLiteral("Exportieren"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schließen"));
    h->addStretch(1);
    h->addWidget(btn_exportieren);
    h->addWidget(btn_schliessen);
    v->addLayout(h);
    connect(btn_exportieren, &QPushButton::clicked, this, &Tfrm_depexport::btn_exportierenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfrm_depexport::btn_exportierenClick() {
    if (DepExportAusfuehren(m_firma, m_kassenId, ed_vondatum->date(), ed_bisdatum->date()))
        accept();
}

bool DepExportAusfuehren(int firma, const QString& kassenId, const QDate& von, const QDate& bis) {
    try {
        const TDepExport e = SchreibeDepExport(DepDatei(von, bis), firma, kassenId, von, bis);
        WriteProtokoll(ProtokollText(QStringLiteral("DEP-Export ") + kassenId + QStringLiteral(": %1 Belege in ").arg(e.Belege) +
                                     QFileInfo(e.Datei).fileName()));
    } catch (const ETestException& ex) {
        ShowMessage(ex.Message());
        return false;
    }
    ShowMessage(QStringLiteral("Exportdatei DEPExport befindet sich im Ordner ") + ProgramFolder() + QStringLiteral("Sicherungen!"));
    return true;
}
