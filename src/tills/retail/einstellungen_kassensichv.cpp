/*
 * Builds the settings page of the till's TSE, checks its client id against the other tills and
 * gathers what a DSFinV-K export needs. The constructor creates all the fields and two export
 * sub-pages. Those pages get callbacks instead of values, so the TSE, the client id and the export
 * order are read at the moment of an export. ZeigeTseZustand writes what the TSE reported into the
 * fields and DsfinvAuftrag later reads the same fields back, which makes the widgets the state
 * both share. PruefeTseClientIdFeld stands apart from the page and works on whatever field it is
 * given.
 */
#include "tills/retail/einstellungen_kassensichv.h"

#include "core/prompts.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "tills/fiscal/dsfinvk.h"
#include "tills/fiscal/kassentse.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_tseexport.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/seite_dsfinvexport.h"
#include "tills/retail/kassenfelder.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

TEinstellungenKassenSichV::TEinstellungenKassenSichV(Tfrm_barverkauf& kasse, QWidget* parent) : QWidget(parent), m_kasse(kasse) {
    setObjectName(QStringLiteral("ts_kassensichv"));
    auto* v = new QVBoxLayout(this);
    pc_kassensichv = Named<QTabWidget>(this, "pc_kassensichv");
    v->addWidget(pc_kassensichv);

    auto* tse = Named<QWidget>(pc_kassensichv, "ts_tse");
    pc_kassensichv->addTab(tse, QStringLiteral("TSE"));
    auto* t = new QVBoxLayout(tse);
    // toggled() comes only when the state changes, so the caption for "off" has to be set here;
    // SchalterText takes over from the first change on.
    sw_kassensichv = MakeCheck(tse, "sw_kassensichv", TseSchalterText(false));
    t->addWidget(sw_kassensichv);
    pnl_tseeinstellungen = Named<QWidget>(tse, "pnl_tseeinstellungen");
    t->addWidget(pnl_tseeinstellungen);
    TSeitenAufbau a(pnl_tseeinstellungen);
    ed_kassenID2 = a.Edit("ed_kassenID2", QStringLiteral("Kassen-ID (Client-ID)"));
    // A positive identity number wins over the typed one. Text that is not a number gives 0, and
    // with 0 the check asks the database nothing.
    PruefeTseClientIdFeld(ed_kassenID2, TKassenart::Shop, [this] {
        const int kassa = m_kasse.IdentitaetKassa();
        return kassa > 0 ? kassa : m_kasse.Einstellungen1().ed_kassanummer->text().trimmed().toInt();
    });
    ed_pin = a.Geheim("ed_pin", QStringLiteral("Admin-PIN"));
    ed_puk = a.Geheim("ed_puk", QStringLiteral("PUK"));
    ed_zeitpin = a.Geheim("ed_zeitpin", QStringLiteral("Zeit-Admin-PIN"));
    ed_passwort = a.Geheim("ed_passwort", QStringLiteral("Admin-Passwort"));
    ed_laufwerk = a.Edit("ed_laufwerk", QStringLiteral("Laufwerk (Einhängepunkt der TSE)"));
    dt_ablaufatum = Named<QDateTimeEdit>(pnl_tseeinstellungen, "dt_ablaufatum");
    dt_ablaufatum->setReadOnly(true);
    dt_ablaufatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    a.Layout()->addRow(QStringLiteral("Zertifikat gültig bis"), dt_ablaufatum);
    ed_seriennummer = a.Edit("ed_seriennummer", QStringLiteral("Seriennummer"));
    ed_seriennummer->setReadOnly(true);
    // DsfinvAuftrag hands the selected text on unchanged, so the spelling of these entries reaches
    // the export order. The empty entry allows for no algorithm.
    ed_algorithmus = a.Liste("ed_algorithmus", QStringLiteral("Algorithmus"),
                             {QStringLiteral("ecdsa-plain-SHA384"), QStringLiteral("ecdsa-plain-SHA256"), QStringLiteral("ecdsa-with-SHA384"),
                              QStringLiteral("ecdsa-with-SHA256"), QString()});
    pb_speicher_tse = Named<QProgressBar>(pnl_tseeinstellungen, "pb_speicher_tse");
    // This range only holds until ZeigeTseZustand sets the real capacity.
    pb_speicher_tse->setRange(0, 100);
    pb_speicher_tse->setValue(0);
    a.Layout()->addRow(QStringLiteral("Speicher der TSE"), pb_speicher_tse);
    tb_qrcode2 = a.Regler("tb_qrcode2", QStringLiteral("QR-Code Größe"), 1, 4);
    cb_errorlevel = a.Liste("cb_errorlevel", QStringLiteral("QR-Code Fehlerkorrektur"),
                            {QStringLiteral("L  (lowest)"), QStringLiteral("M"), QStringLiteral("Q"), QStringLiteral("H (highest)")});
    cb_fehlfunktionaufrechnung = a.Check("cb_fehlfunktionaufrechnung", QStringLiteral("bei TSE-Ausfall Hinweis auf der Rechnung"));
    cb_zeitaktualisieren = a.Check("cb_zeitaktualisieren", QStringLiteral("Zeit aktualisieren"), true);
    ed_zeitaktualisieren = a.Zahl("ed_zeitaktualisieren", QString(), 1, 360000, true);
    me_publickey = a.Memo("me_publickey", QString(), true);
    me_zertifikat = a.Memo("me_zertifikat", QString(), true);
    btn_neuekarte2 = a.Knopf("btn_neuekarte2", QStringLiteral("TSE initialisieren"));
    btn_neuekarte2->hide();
    t->addStretch(1);

    TTseExportKasse kassenTse;
    // The pointer is borrowed, the till keeps the ownership. It must be fetched for each export
    // and not stored, because closing the till resets ShopTSE.
    kassenTse.Tse = [this] { return sw_kassensichv->isChecked() ? m_kasse.ShopTSE.get() : nullptr; };
    kassenTse.ClientID = [this] { return ed_kassenID2->text(); };
    ts_export_tse = new TEinstellungenTseExport(std::move(kassenTse), pc_kassensichv);
    pc_kassensichv->addTab(ts_export_tse, QStringLiteral("Export TSE"));

    ts_export_dsfinv = new TDsfinvExportSeite([this] { return DsfinvAuftrag(); }, pc_kassensichv);
    pc_kassensichv->addTab(ts_export_dsfinv, QStringLiteral("Export DSFinV-K"));
    // These are second pointers to the export page's own widgets, so they are valid only as long
    // as ts_export_dsfinv lives.
    ed_dsfinv = ts_export_dsfinv->ed_dsfinv;
    ed_dsfinv_von = ts_export_dsfinv->ed_dsfinv_von;
    ed_dsfinv_bis = ts_export_dsfinv->ed_dsfinv_bis;
    pb_dsfinv_export = ts_export_dsfinv->pb_dsfinv_export;
    btn_dsfinv_export = ts_export_dsfinv->btn_dsfinv_export;

    // clicked() comes from the user, not from setChecked(). Restoring the stored switch therefore
    // changes the caption below through toggled() but does not switch the cash book on.
    connect(sw_kassensichv, &QCheckBox::clicked, this, [this](bool an) {
        if (an)
            sw_kassensichvOn();
    });
    // The caption says what the switch is set to now, not what it was when the till opened.
    connect(sw_kassensichv, &QCheckBox::toggled, this, &TEinstellungenKassenSichV::SchalterText);
}

void TEinstellungenKassenSichV::ZeigeTseZustand(const TTseZustand& z) {
    // Without a valid date the field keeps the one it showed before.
    if (z.Ablaufdatum.isValid())
        dt_ablaufatum->setDateTime(z.Ablaufdatum);
    // A range of 0 to 0 would turn the bar into a busy indicator, so an unknown capacity leaves it
    // as it is.
    if (z.Kapazitaet > 0) {
        // The progress bar counts in ints; large storage is shown in KiB.
        const qint64 teiler = z.Kapazitaet > INT_MAX ? 1024 : 1;
        // A capacity of 8589934592 bytes is above INT_MAX, so it is divided by 1024 and the bar
        // runs to 8388608.
        pb_speicher_tse->setRange(0, static_cast<int>(z.Kapazitaet / teiler));
        // The used amount is clamped to the capacity before the division, so the value cannot
        // leave the range and be ignored by the bar.
        pb_speicher_tse->setValue(static_cast<int>(qBound<qint64>(0, z.Belegt, z.Kapazitaet) / teiler));
    }
    // These three are written without a condition: empty values clear what stood there.
    ed_seriennummer->setText(z.Seriennummer);
    me_publickey->setPlainText(z.PublicKey);
    me_zertifikat->setPlainText(z.Zertifikat);
}

namespace {
// What the field held before the user typed: what the program put there (restore, the till's copy) or what
// was last accepted.
class TFeldVorher : public QObject {
public:
    // The field is the parent, so this object goes with it and m_feld cannot dangle.
    explicit TFeldVorher(QLineEdit* feld) : QObject(feld), m_feld(feld), Vorher(feld->text()) {
        m_feld->installEventFilter(this);
        // setText() clears the modified flag and typing sets it, so only text put there by the
        // program is taken over here.
        connect(m_feld, &QLineEdit::textChanged, this, [this] {
            if (!m_feld->isModified())
                Vorher = m_feld->text();
        });
    }

protected:
    bool eventFilter(QObject* ziel, QEvent* e) override {
        if (ziel == m_feld && e->type() == QEvent::FocusIn)
            Vorher = m_feld->text();
        // The filter only watches; returning true would keep the focus event from the field.
        return false;
    }

private:
    QLineEdit* m_feld;

public:
    QString Vorher;
};
} // namespace

void PruefeTseClientIdFeld(QLineEdit* feld, TKassenart art, std::function<int()> kassa) {
    auto* vorher = new TFeldVorher(feld);
    QObject::connect(feld, &QLineEdit::editingFinished, feld, [feld, vorher, art, kassa] {
        // editingFinished() comes for Enter and again when the focus leaves. Clearing the flag
        // before the check means one edit is checked once, also when the message below takes the
        // focus.
        if (!feld->isModified())
            return;
        feld->setModified(false);
        const QString id = feld->text().trimmed();
        const int nummer = kassa ? kassa() : 0;
        std::optional<TKassenKopie> andere;
        try {
            if (nummer > 0)
                andere = TseClientIdVergeben(art, nummer, id);
        } catch (const std::exception&) {
            // without the database the TSE's start checks it again
        }
        if (!andere) {
            // An accepted id becomes the text to return to: after "K1" is accepted and "K2"
            // refused, the field shows "K1" again.
            vorher->Vorher = feld->text();
            return;
        }
        // the field goes back before anything keeps the refused id (never to another till's id either)
        bool frei = true;
        // The earlier id may itself belong to another till by now, so it is looked up too. If the
        // lookup fails it counts as free.
        try {
            frei = !TseClientIdVergeben(art, nummer, vorher->Vorher);
        } catch (const std::exception&) {
        }
        // The field is emptied when the earlier id is taken or is the refused one apart from
        // blanks: with "K1 " before and "K1" refused, going back would only restore the refused
        // id.
        feld->setText(frei && vorher->Vorher.trimmed() != id ? vorher->Vorher : QString());
        ShowMessage(TseClientIdVergebenText(id, *andere));
    });
}

QString TseSchalterText(bool an) { return an ? QStringLiteral("TSE aktiviert") : QStringLiteral("TSE deaktiviert"); }

void TEinstellungenKassenSichV::SchalterText(bool an) {
    sw_kassensichv->setText(TseSchalterText(an));
}

void TEinstellungenKassenSichV::sw_kassensichvOn() { m_kasse.KassenbuchEinschalten(); }

void TEinstellungenKassenSichV::btn_dsfinv_exportClick() { ts_export_dsfinv->btn_dsfinv_exportClick(); }

TDsfinvAuftrag TEinstellungenKassenSichV::DsfinvAuftrag() const {
    TDsfinvAuftrag a;
    a.Firma = Session().CurrentFirma;
    a.Kassa = m_kasse.Einstellungen1().ed_kassanummer->text().toInt();
    // The till filter of the day-closing page; without that page, this till.
    const auto* filter = m_kasse.findChild<QLineEdit*>(QStringLiteral("ed_kassafilter"));
    a.KassenFilter = DsfinvKassenFilter(filter ? filter->text() : QString(), a.Kassa);
    // The TSE's details come from the page and not from the device, so the order can be filled
    // while no TSE is running.
    a.KassenSichV = sw_kassensichv->isChecked();
    a.KassenID = ed_kassenID2->text();
    a.Seriennummer = ed_seriennummer->text();
    a.Algorithmus = ed_algorithmus->currentText();
    a.PublicKey = me_publickey->toPlainText();
    a.Zertifikat = me_zertifikat->toPlainText();
    return a;
}
