// What the options of the till's pages change on the sale page and in the settlement: the long or the short
// table title (`cb_tischbezlang`), the waiter's takings button (`cb_kellnereinkommen`), the customer field
// (`cb_kundeneingabe`), the scanner's watch (`sw_scanner`) and the grid let go while a settlement writes
// (`cb_datennichtangridbinden`). Each reads the till's option record, never the check box.

#include "core/prompts.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "masterdata/stammdaten.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastroscanner.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The box layout that holds `w`, searched from `l` down.
QBoxLayout* LayoutMit(QLayout* l, const QWidget* w) {
    if (!l)
        return nullptr;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget() == w)
            return qobject_cast<QBoxLayout*>(l);
        if (QBoxLayout* innen = LayoutMit(item->layout(), w))
            return innen;
    }
    return nullptr;
}

}  // namespace

void Tfrm_barverkauf_g::OptionswirkungAufbauen() {
    // the long title takes the short one's place, wrapped over as many lines as the title needs
    lbl_tischbez2 = MakeLabel(this, "lbl_tischbez2", QString());
    lbl_tischbez2->setTextFormat(Qt::PlainText);
    lbl_tischbez2->setWordWrap(true);
    QFont f = lbl_tischbez2->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lbl_tischbez2->setFont(f);
    lbl_tischbez2->hide();
    if (QBoxLayout* zeile = LayoutMit(ts_barverkauf->layout(), lbl_tischbez))
        zeile->insertWidget(zeile->indexOf(lbl_tischbez) + 1, lbl_tischbez2, 1);

    btn_kellnereinnahmen = MakeButton(this, "btn_kellnereinnahmen", QStringLiteral("Kellnereinnahmen"));
    btn_kellnereinnahmen->hide();
    if (auto* l = btn_transfer ? qobject_cast<QBoxLayout*>(btn_transfer->parentWidget()->layout()) : nullptr)
        l->addWidget(btn_kellnereinnahmen);
    connect(btn_kellnereinnahmen, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_kellnereinnahmenClick);

    wa_tastatur2 = new TGastroScannerWatch(this);
    wa_tastatur2->KeyNative = [this](const QString& name) { wa_tastatur2KeyNative(name); };
    // the watch runs while a table is open: the till's closing stops it
    connect(this, &QDialog::finished, wa_tastatur2, &TGastroScannerWatch::Stop);

    // the settlement lets go of the grid for its write when the option says so, and always takes it up again
    AbrechnungsHooks.Schreiben = [this](bool schreibt) {
        if (!schreibt || Optionen.cb_datennichtangridbinden)
            GridBinden(!schreibt);
    };
}

void Tfrm_barverkauf_g::ApplyVerkaufsOptionen() {
    const TGastroOptionen& o = Optionen;
    lbl_tischbez2->setVisible(o.cb_tischbezlang);
    lbl_tischbez->setVisible(!o.cb_tischbezlang);
    btn_kellnereinnahmen->setVisible(o.cb_kellnereinkommen);
    TGastroKopfPanel* k = Kopf();
    for (QWidget* w : {k->findChild<QWidget*>(QStringLiteral("lbl_kunde")), static_cast<QWidget*>(k->ed_kunde_bv),
                       static_cast<QWidget*>(k->ed_kunde_bv_name)})
        if (w)
            w->setVisible(o.cb_kundeneingabe);
}

void Tfrm_barverkauf_g::FormShowVerkaufsOptionen() {
    // the floor plan hands the title to the short label; the long one shows the same
    lbl_tischbez2->setText(lbl_tischbez->text());
    ApplyVerkaufsOptionen();
    if (Optionen.sw_scanner)
        wa_tastatur2->Start();
    else
        wa_tastatur2->Stop();
}

bool Tfrm_barverkauf_g::ScannerAktiv() const { return wa_tastatur2 && wa_tastatur2->Aktiv(); }

void Tfrm_barverkauf_g::wa_tastatur2KeyNative(const QString& tastenname) {
    if (!Optionen.sw_scanner || tastenname != QLatin1String("F4"))
        return;
    // only the sale page takes a code: on another page the scanner would type into a setting
    if (pc_main->currentWidget() != ts_barverkauf)
        return;
    // emptied as the till's own F4 empties it: the code of the last scan must not stand before the next
    QLineEdit* b = Eingabe()->ed_barcode;
    b->clear();
    activateWindow();
    b->setFocus(Qt::OtherFocusReason);
}

void Tfrm_barverkauf_g::btn_kellnereinnahmenClick() {
    if (!OpenRegisteredForm(QStringLiteral("Tfrm_kellnereinnahmen"), QStringLiteral("modal")))
        ShowMessage(kNichtVerfuegbar);
}

void Tfrm_barverkauf_g::GridBinden(bool binden) { Positionen()->Binden(binden); }
