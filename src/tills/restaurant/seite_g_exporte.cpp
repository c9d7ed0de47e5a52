#include "tills/restaurant/seite_g_exporte.h"

#include "core/session.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/seite_g_optionen.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {
template <class W>
W* OptionsFeld(const char* name) {
    const std::optional<TGastroOption> o = GastroOption(QLatin1String(name));
    return o ? qobject_cast<W*>(TGastroOptionenSeite::BaueSteuerelement(*o, nullptr)) : nullptr;
}
} // namespace

const QStringList& GastroExportOptionen() {
    static const QStringList namen{QStringLiteral("ed_tar"), QStringLiteral("ed_dsfinv"), QStringLiteral("ed_dsfinv_von"),
                                   QStringLiteral("ed_dsfinv_bis")};
    return namen;
}

TGastroExporte::TGastroExporte(Tfrm_barverkauf_g& kasse, QWidget* parent) : QTabWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("pc_exporte"));
    TTseExportKasse tse;
    tse.Tse = [this]() -> TKassenTse* { return m_kasse.AbrechnungsOptionen.sw_kassensichv ? m_kasse.GastroTSE : nullptr; };
    tse.ClientID = [this] { return m_kasse.AbrechnungsOptionen.ed_kassenID2; };
    // the floor plan has no hidden exports by date and by number
    ts_export_tse = new TEinstellungenTseExport(std::move(tse), this, OptionsFeld<QLineEdit>("ed_tar"), false);
    addTab(ts_export_tse, QStringLiteral("Export TSE"));

    TDsfinvExportFelder felder;
    felder.ed_dsfinv = OptionsFeld<QLineEdit>("ed_dsfinv");
    felder.ed_dsfinv_von = OptionsFeld<QDateEdit>("ed_dsfinv_von");
    felder.ed_dsfinv_bis = OptionsFeld<QDateEdit>("ed_dsfinv_bis");
    ts_export_dsfinv = new TDsfinvExportSeite([this] { return DsfinvAuftrag(); }, this, felder);
    addTab(ts_export_dsfinv, QStringLiteral("Export DSFinV-K"));
}

void TGastroExporte::btn_tse_exportClick() { ts_export_tse->btn_tse_exportClick(); }

void TGastroExporte::btn_dsfinv_exportClick() { ts_export_dsfinv->btn_dsfinv_exportClick(); }

TDsfinvAuftrag TGastroExporte::DsfinvAuftrag() const {
    const TGastroAbrechnungsOptionen& o = m_kasse.AbrechnungsOptionen;
    TDsfinvAuftrag a;
    a.Kasse = TAbrechnungsKasse::Gastro;
    a.Firma = Session().CurrentFirma;
    a.Kassa = o.Kassennummer.toInt();
    // The till filter of the day-closing page; without that page, this till.
    const auto* filter = m_kasse.findChild<QLineEdit*>(QStringLiteral("ed_kassafilter"));
    a.KassenFilter = DsfinvKassenFilter(filter ? filter->text() : QString(), a.Kassa);
    a.KassenSichV = o.sw_kassensichv;
    a.KassenID = o.ed_kassenID2;
    if (const auto* algorithmus = m_kasse.findChild<QLineEdit*>(QStringLiteral("ed_algorithmus")))
        a.Algorithmus = algorithmus->text().trimmed();
    // what the TSE's start read: the restaurant till shows no fields of it
    if (m_kasse.GastroTSE) {
        const TTseZustand& z = m_kasse.GastroTSE->Zustand();
        a.Seriennummer = z.Seriennummer;
        a.PublicKey = z.PublicKey;
        a.Zertifikat = z.Zertifikat;
    }
    return a;
}
