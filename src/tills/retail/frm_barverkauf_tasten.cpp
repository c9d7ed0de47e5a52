// The barcode field and the keys of the retail till. The form sees a key before its controls: an application
// event filter hands it to FormKeyDown while the key goes to a control of this till, so the till acts only
// while it has the keys (the scanner's F4 prefix included) and no other program's keys are watched. A code
// typed on the sale page where no entry field takes it goes to the barcode field (ScanUmleiten).
#include "tills/retail/frm_barverkauf.h"

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/startup.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/einstellungen_fiskal.h"
#include "tills/rules/kassenbarcode.h"
#include "tills/rules/kassengeraete.h"
#include "tills/retail/panel_bon.h"
#include "tills/retail/panel_zahlung.h"
#include "tills/retail/seite_barverkauf.h"
#include "tills/retail/seite_lagerzugang.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {
TBarcodePraefixe Praefixe(const TEinstellungen1& e) {
    return {e.ed_prefixbarcode1->text(), e.ed_prefixbarcode2->text(), e.ed_prefixbarcode3->text()};
}

// One of the till's named controls, wherever it lives; nothing while the page holding it is not built.
template <typename W = QWidget>
W* Benannt(const QObject& form, const char* name) {
    return form.findChild<W*>(QLatin1String(name));
}

void Umschalten(QWidget* w, bool sichtbarkeit) {
    if (!w)
        return;
    if (sichtbarkeit)
        w->setVisible(w->isHidden());
    else
        w->setEnabled(!w->isEnabled());
}
} // namespace

int Tfrm_barverkauf::MatchBarcodePrefix(const QString& code) const { return ::MatchBarcodePrefix(code, Praefixe(Einstellungen1())); }

void Tfrm_barverkauf::ed_barcodeKeyDown(int key) {
    TBonPanel& b = Bon();
    const QString code = b.ed_barcode->text().trimmed();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter || code.isEmpty())
        return;
    const bool barcodeModus = b.rb_barcode->isChecked();
    // The cash code stores the receipt only on its Enter and only as a barcode: an article number typed in
    // article mode is looked up, and a stray key never takes a payment.
    if (code == kBargeldBarcode && barcodeModus) {
        btn_speichernClick(Zahlung().btn_bargeld);
        ScanfeldBereit(true);
        return;
    }
    const TBarcodeTreffer t = SucheBarcode(code, barcodeModus, Praefixe(Einstellungen1()));
    if (t.Unbekannt) {
        Fehlerton();
        if (AskYesNo(kBarcodeUnbekannt) && !OpenRegisteredForm(QStringLiteral("Tfrm_barcodezuweisen"), code))
            NichtVerfuegbar();
        ScanfeldBereit(false);
        return;
    }
    if (!t.Meldung.isEmpty()) {
        ShowMessage(t.Meldung);
        ScanfeldBereit(false);
        return;
    }
    TVerkaufsArtikel a;
    a.Artikel = t.Artikel;
    a.Daten = t.Daten;
    a.Groesse = t.Groesse;
    a.Barcodepreis = t.Barcodepreis;
    ScanfeldBereit(VerkaufeArtikel(a, kBarcodeGroesseFehlt));
}

void Tfrm_barverkauf::ScanfeldBereit(bool leeren) {
    // Scanners send the code and Enter, nothing before it: the next code must land in this field, on its
    // own. A code that sold nothing stays readable, selected, so the next scan replaces it.
    QLineEdit* feld = Bon().ed_barcode;
    if (leeren)
        feld->clear();
    if (!feld->isVisible() || !feld->isEnabled())
        return;
    feld->setFocus();
    feld->selectAll();
}

namespace {
// An entry field that takes typed text: its keys are its own, also a scanner's.
bool NimmtText(const QObject* o) {
    if (const auto* e = qobject_cast<const QLineEdit*>(o))
        return !e->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(o))
        return !s->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(o))
        return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(o))
        return !t->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(o))
        return c->isEditable();
    return false;
}
} // namespace

bool Tfrm_barverkauf::ScanUmleiten(QObject* ziel, const QKeyEvent& taste) {
    QLineEdit* feld = Bon().ed_barcode;
    if (ziel == feld || pc_main->currentWidget() != ts_barverkauf)
        return false;
    // A key not taken is offered to the parents of its widget in turn: it is looked at once, where it was typed.
    const QWidget* fokus = QApplication::focusWidget();
    if (fokus ? ziel != fokus : ziel != this)
        return false;
    if (NimmtText(ziel) || (taste.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Printable signs only: a blank still presses the focused button, Enter and the function keys stay theirs.
    const QString text = taste.text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    if (!feld->isVisible() || !feld->isEnabled())
        return false;
    feld->setFocus(Qt::OtherFocusReason);
    feld->selectAll();  // the new code replaces one left for reading
    QKeyEvent weiter(taste.type(), taste.key(), taste.modifiers(), text, taste.isAutoRepeat(), taste.count());
    QApplication::sendEvent(feld, &weiter);
    return true;
}

void Tfrm_barverkauf::ScanfeldNachZahlung() {
    const QWidget* fokus = QApplication::focusWidget();
    if (fokus && fokus->window() == this && NimmtText(fokus) && fokus != Bon().ed_barcode)
        return;
    ScanfeldBereit(false);
}

void Tfrm_barverkauf::wa_tastatur2KeyNative(int key) {
    if (key == Qt::Key_F4 && Einstellungen().BarcodeScanner.sw_scanner)
        Bon().ed_barcode->setFocus();
}

bool Tfrm_barverkauf::Dienstfreigabe(const QString& anlass) {
    const TFreigabe f = KassenFreigabe(anlass, true);
    if (!f.Erteilt && !f.Meldung.isEmpty())
        ShowMessage(f.Meldung);
    return f.Erteilt;
}

void Tfrm_barverkauf::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    const bool nurShift = shift.testFlag(Qt::ShiftModifier) && !shift.testFlag(Qt::ControlModifier) &&
                          !shift.testFlag(Qt::AltModifier) && !shift.testFlag(Qt::MetaModifier);
    QWidget* seite = pc_main->currentWidget();
    auto modus = [](QRadioButton* barcode, QRadioButton* artikel, QLineEdit* feld, bool alsBarcode) {
        if (!barcode || !artikel || !feld)
            return;
        barcode->setChecked(alsBarcode);
        artikel->setChecked(!alsBarcode);
        feld->clear();
        feld->setFocus();
    };
    if ((key == Qt::Key_F4 || key == Qt::Key_F5) && seite == ts_barverkauf)
        modus(Bon().rb_barcode, Bon().rb_artikel, Bon().ed_barcode, key == Qt::Key_F4);
    if ((key == Qt::Key_F4 || key == Qt::Key_F5) && seite == ts_lagerzugang)
        modus(Benannt<QRadioButton>(*this, "rb_barcode_l"), Benannt<QRadioButton>(*this, "rb_artikel_l"),
              Benannt<QLineEdit>(*this, "ed_barcode_l"), key == Qt::Key_F4);
    if (key == Qt::Key_F8)
        btn_sichernClick();

    // The service keys: one PIN for the key, also when F3 with Shift runs two of them.
    const bool f9 = key == Qt::Key_F9 && nurShift;
    const bool f2 = key == Qt::Key_F2 && nurShift;
    const bool shiftF3 = key == Qt::Key_F3 && nurShift;
    const bool f3 = key == Qt::Key_F3;
    if ((f9 || f2 || f3) && !Dienstfreigabe(f9 ? QStringLiteral("Ansicht umschalten")
                                               : f2 ? QStringLiteral("Serviceeinstellungen")
                                                    : QStringLiteral("Terminal, Kassenbuch und Folgenummern"))) {
        return;
    }
    if (f9) {
        if (AnsichtWerte(m_ansicht).pnl_rechtsaussen)
            ApplyKassaGesperrt();
        else
            ApplyKassaVoll();
    }
    if (f2) {
        // The till number is set here and nowhere else: the service key opens it for typing and closes it again.
        QLineEdit* nummer = Einstellungen1().ed_kassanummer;
        const bool oeffnen = nummer->isReadOnly() || !nummer->isEnabled();
        nummer->setEnabled(true);
        nummer->setReadOnly(!oeffnen);
        if (!oeffnen)
            EinstellungGeaendert();
        Umschalten(Benannt(*this, "pnl_filter"), false);
        Umschalten(Rksv().btn_rksvfuellen, true);
        for (const char* name : {"sw_kassensichv", "pnl_tseeinstellungen"})
            if (QWidget* w = Benannt(*this, name))
                w->setEnabled(true);
        for (const char* name : {"cb_zeitaktualisieren", "ed_zeitaktualisieren", "cb_fehlfunktionaufrechnung", "cb_intransaktion",
                                 "ed_gutschrifttext"})
            if (QWidget* w = Benannt(*this, name))
                w->setVisible(true);
        WaagensperreAufheben();
    }
    if (shiftF3) {
        Umschalten(Benannt(*this, "sw_terminal_zvt"), false);
        Umschalten(Benannt(*this, "sw_kassenbuch"), false);
    }
    if (f3)
        Umschalten(Benannt(*this, "btn_TagesabrechnungenNummernVergabe"), true);
    if (key == Qt::Key_F10 && Einstellungen2().cb_kassenladeoeffnen->isChecked() && KassenGeraete().KassenladeSignal) {
        try {
            KassenGeraete().KassenladeSignal(Einstellungen());
        } catch (const std::exception& ex) {
            WriteProtokoll(ProtokollText(QStringLiteral("Fehler Kassenöffnersignal: ") + ExceptionMessage(ex)));
        }
    }
}

bool Tfrm_barverkauf::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() != QEvent::KeyPress || m_geschlossen)
        return QDialog::eventFilter(objekt, ereignis);
    auto* w = qobject_cast<QWidget*>(objekt);
    if (!w || w->window() != this)
        return QDialog::eventFilter(objekt, ereignis);
    const auto* taste = static_cast<QKeyEvent*>(ereignis);
    const int key = taste->key();
    // The keys of the table are the till's: they end here, so a key passed on to a parent control is not
    // acted on twice.
    if (key >= Qt::Key_F2 && key <= Qt::Key_F10) {
        wa_tastatur2KeyNative(key);
        FormKeyDown(key, taste->modifiers());
        return true;
    }
    if (ScanUmleiten(objekt, *taste))
        return true;
    if (objekt == Bon().ed_barcode) {
        ed_barcodeKeyDown(key);
        // A scanner's Enter is the barcode field's: it never goes on to press a button of the till.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(objekt, ereignis);
}
