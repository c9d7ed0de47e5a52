// The commands of the delivery-note and invoice pages: barcode entry on both, the invoice page's freight
// line, the service-period dialog and the invoice printer defaults.
#include "documents/entry/frm_artikelpositionen.h"

#include "core/errors.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "documents/rules/erfassungstabelle.h"
#include "documents/entry/frm_leistungszeitraum.h"
#include "documents/entry/positionsfelder.h"
#include "documents/rules/positionspreis.h"
#include "documents/rules/seitenbefehle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
bool Eingabetaste(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

void Tfrm_artikelpositionen::BaueSeitenbefehle() {
    TBelegSeite& re = Seite(baRechnung);
    ed_barcode_re = MakeEdit(re.pnl_details, "ed_barcode_re");
    ed_barcode_re->setPlaceholderText(QStringLiteral("Barcode"));
    ed_barcode_re->setFocusPolicy(Qt::ClickFocus);
    btn_fracht = MakeButton(re.pnl_details, "btn_fracht", QStringLiteral("Fracht"));
    btn_fracht->setFocusPolicy(Qt::ClickFocus);
    if (QLayout* l = re.pnl_details->layout()) {
        l->addWidget(ed_barcode_re);
        l->addWidget(btn_fracht);
    }
    btn_re_vorschau = MakeButton(re.pnl_fuss, "btn_re_vorschau", QStringLiteral("Vorschau"));
    btn_re_vorschau->setFocusPolicy(Qt::ClickFocus);
    if (QLayout* l = re.pnl_fuss->layout())
        l->addWidget(btn_re_vorschau);

    // Sheet "Zusatzfunktionen": what the freight line adds.
    if (QWidget* zusatz = findChild<QWidget*>(QStringLiteral("ts_zusatzfunktionen"))) {
        auto* box = new QGroupBox(QStringLiteral("Fracht- ,Versandkosten berechnen"), zusatz);
        auto* form = new QFormLayout(box);
        ed_artikelversand = MakeEdit(box, "ed_artikelversand");
        ed_versandprozent = new QDoubleSpinBox(box);
        ed_versandprozent->setObjectName(QStringLiteral("ed_versandprozent"));
        ed_versandprozent->setRange(0, 100);
        ed_versandprozent->setSingleStep(0.5);
        ed_versandprozent->setDecimals(1);
        form->addRow(QStringLiteral("Versandartikelnummer"), ed_artikelversand);
        form->addRow(QStringLiteral("Prozent Versandkosten"), ed_versandprozent);
        if (!zusatz->layout())
            new QVBoxLayout(zusatz);
        zusatz->layout()->addWidget(box);
        fs_rechnung->StoredProps << QStringLiteral("ed_artikelversand.text") << QStringLiteral("ed_versandprozent.value");
    }

    auto slot = [this](auto handler) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    // A scanner ends each code with Enter, which must not move on to the next field.
    BehaeltEnter(ed_barcode_ls);
    BehaeltEnter(ed_barcode_re);
    connect(ed_barcode_ls, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ed_barcode_lsKeyDown(Qt::Key_Return); }); });
    connect(ed_barcode_re, &QLineEdit::returnPressed, this, [this] { RunGuarded([this] { ed_barcode_reKeyDown(Qt::Key_Return); }); });
    connect(btn_fracht, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_frachtClick));
    connect(btn_re_vorschau, &QPushButton::clicked, this, slot(&Tfrm_artikelpositionen::btn_re_vorschauClick));
}

// ---- Barcode ------------------------------------------------------------------------------------------

namespace {
bool Barcode(Tfrm_artikelpositionen& f, TBelegArt kind, QLineEdit* feld, int key, const std::function<void()>& plus) {
    if (!Eingabetaste(key))
        return false;
    const QString code = feld->text().trimmed();
    if (code.isEmpty())
        return true;
    const std::optional<TBarcodeTreffer> treffer = SucheArtikelZuBarcode(code);
    if (!treffer) {
        f.BeepFehler();
        ShowMessage(kBarcodeUnbekannt);
        feld->clear();
        return true;
    }
    if (treffer->Artikel.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("Bitte geben Sie einen Artikel/Barcode ein!"));
        return true;
    }
    TArtikelDaten artikel;
    ReadArtikelDaten(treffer->Artikel, artikel);
    if (!artikel.Gefunden) {
        ShowMessage(QStringLiteral("Artikel konnte nicht gefunden werden!\r\rÜberprüfen Sie den eingegebenen Artikel."));
        return true;
    }
    TBelegSeite& s = f.Seite(kind);
    TErfassungsTabelle* t = f.Tabelle(kind);
    if (t && t->Active()) {
        const int kunde = PreisKunde(!s.pnl_einmalkunde->isHidden(), s.ed_kunde->text(), s.ed_rechnungsempfaenger->text(),
                                     Session().StatistikAufRechnungsempfaenger);
        ErfasseBarcodePosition(*t, *treffer, artikel, f.GetBelegSprache(), kunde, s.ed_datum->date());
        s.felder->Lesen();
    }
    // The next scan goes into a new row; the field keeps the code (F4 clears it).
    plus();
    return true;
}
} // namespace

bool Tfrm_artikelpositionen::ed_barcode_lsKeyDown(int key) {
    return Barcode(*this, baLieferschein, ed_barcode_ls, key, [this] { btn_plus_lsClick(); });
}

bool Tfrm_artikelpositionen::ed_barcode_reKeyDown(int key) {
    return Barcode(*this, baRechnung, ed_barcode_re, key, [this] { btn_plus_reClick(); });
}

// ---- Freight ------------------------------------------------------------------------------------------

void Tfrm_artikelpositionen::btn_frachtClick() {
    TErfassungsTabelle* t = Tabelle(baRechnung);
    if (!t || !t->Active())
        return;
    const QString artikel = ed_artikelversand->text().trimmed();
    if (ed_versandprozent->value() == 0 || artikel.isEmpty())
        return ShowMessage(kFrachtEinstellungFehlt);
    TArtikelDaten fracht;
    ReadArtikelDaten(artikel, fracht);
    if (!fracht.Gefunden)
        return ShowMessage(kFrachtartikelFehlt);
    ErfasseFrachtPosition(*t, fracht, ed_versandprozent->value());
    Seite(baRechnung).felder->Lesen();
    Seite(baRechnung).ed_artikel->setFocus();
}

// ---- Service period and printer defaults ---------------------------------------------------------------

QString Tfrm_artikelpositionen::FrageLeistungszeitraum() {
    Session().KeyboardText.clear();
    auto* dialog = new Tfrm_leistungszeitraum(this);
    dialog->exec();
    return Session().KeyboardText;
}

void Tfrm_artikelpositionen::ed_leistungszeitraumButtonClick() { ed_leistungszeitraum->setText(FrageLeistungszeitraum()); }

void Tfrm_artikelpositionen::fs_rechnungRestorePlacement() {
    // Settings stored before a printer was chosen fall back to the system's default printer on A4.
    for (auto [feld, vorgabe] : {std::pair{Seite(baRechnung).cb_drucker, "Default"}, std::pair{Seite(baRechnung).cb_papier, "A4"},
                                 std::pair{Seite(baRechnung).cb_zufuhr, "Default"}, std::pair{cb_drucker_zs, "Default"},
                                 std::pair{cb_papier_zs, "A4"}, std::pair{cb_zufuhr_zs, "Default"}})
        if (feld && feld->currentText().trimmed().isEmpty())
            feld->setEditText(QString::fromLatin1(vorgabe));
}
