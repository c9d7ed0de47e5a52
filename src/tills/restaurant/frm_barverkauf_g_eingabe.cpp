// The restaurant till's PLU pad, barcode field, manual price and function keys.

#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "core/rules/report_format.h"
#include "tills/rules/gastroeingabe.h"
#include "tills/restaurant/dm_barverkaeufe_g.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/rules/gastrogeraete.h"
#include "tills/restaurant/panel_g_artikel.h"
#include "tills/restaurant/panel_g_eingabe.h"
#include "tills/restaurant/panel_g_kellner.h"
#include "tills/restaurant/panel_g_kopf.h"
#include "tills/restaurant/panel_g_positionen.h"
#include "tills/retail/frm_preismanuell.h"
#include "tills/retail/glasknopf.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

constexpr double kKeineEingabe = -99999999;
inline const QString kKeinPreisRecht = QStringLiteral("Sie haben keine Berechtigung, den Preis zu ändern!");

// Without a login where one is required nobody may set a price; the employee's level is asked after this.
bool DarfPreisManuell() {
    const TSession& s = Session();
    return !s.EmployeeLoginRequired || s.EmployeeLoggedIn;
}

// The keyboard and scanner reach the till through the application, never through a system-wide hook: the
// till sees the keys of its own window before the focused control does, and the keys of any other window
// not at all, so a scanner typing into another window books nothing.
class TGastroTastenfilter : public QObject {
public:
    TGastroTastenfilter(Tfrm_barverkauf_g* kasse, QLineEdit* barcode) : QObject(kasse), m_kasse(kasse), m_barcode(barcode) {}

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override {
        if (ereignis->type() != QEvent::KeyPress || !ziel->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(ziel);
        // a key travels up the parents of its control; the till acts on it once, where it arrived
        if (w->window() != m_kasse || w != QApplication::focusWidget() || !m_kasse->isActiveWindow())
            return false;
        const int key = static_cast<QKeyEvent*>(ereignis)->key();
        if (m_kasse->FormKeyDown(key))
            return true;
        if (m_kasse->PluTastatur(w, key))
            return true;
        if (w == m_barcode && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_kasse->ed_barcodeKeyDown(key);
            // Enter ends the code here: it never reaches a default button of the till
            return true;
        }
        return false;
    }

private:
    Tfrm_barverkauf_g* m_kasse;
    QLineEdit* m_barcode;
};

// The lines of the table in hand; the till made the data module when it was built.
TGastroPositionenModell& Zeilen() { return *dm_barverkaeufe_g->tbl_barverkauferfassen; }
void ZeilenNeuLesen() { dm_barverkaeufe_g->Aktualisieren(); }

// What both entries hand the booking rule from the till: the table, the waiter, the price level, the round,
// the table discount and the rounding mode.
TGastroEingabe EingabeDerKasse(const Tfrm_barverkauf_g& kasse) {
    const TGastroKopfPanel& k = *kasse.Kopf();
    TGastroEingabe e;
    e.Tischnummer = kasse.Tischnummer();
    e.Angestellter = kasse.Kellner()->lbl_angestelltename->text();
    e.Preisstufe = k.P3->isChecked() ? 3 : k.P2->isChecked() ? 2 : 1;
    e.Runde = kasse.RundenZeitStempel;
    e.TischRabatt = k.Rabatt();
    e.RappenRundung = Session().CurrentRappenRundung;
    return e;
}

// A control the user types text into: the keys are its own.
bool NimmtText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

TMengenTaste MengenTaste(const TGastroKopfPanel& k) {
    return k.MMinus->isChecked() ? TMengenTaste::MMinus
           : k.M4->isChecked()   ? TMengenTaste::M4
           : k.M3->isChecked()   ? TMengenTaste::M3
           : k.M2->isChecked()   ? TMengenTaste::M2
                                 : TMengenTaste::M1;
}

}  // namespace

void Tfrm_barverkauf_g::EingabeAufbauen() {
    m_eingabe = new TGastroEingabePanel(this);
    // under the article buttons: the column of the order keeps its room for the order grid
    if (auto* rechts = qobject_cast<QBoxLayout*>(m_artikel->layout()))
        rechts->addWidget(m_eingabe);
    connect(m_eingabe, &TGastroEingabePanel::PluTaste, this, &Tfrm_barverkauf_g::btn_0Click);
    connect(m_eingabe->btn_preismanuell, &QPushButton::clicked, this, &Tfrm_barverkauf_g::btn_preismanuellClick);
    qApp->installEventFilter(new TGastroTastenfilter(this, m_eingabe->ed_barcode));
    Preiseingabe = [this] {
        Tfrm_preismanuell dialog(this);
        dialog.exec();
    };
}

void Tfrm_barverkauf_g::btn_0Click(int tag) {
    QLineEdit* anzeige = m_eingabe->ed_plu;
    if (tag != kPluTastePlus) {
        anzeige->setText(PluAnzeigeNachTaste(anzeige->text(), tag));
        return;
    }
    const TGastroEingabe e = PluEingabe(EingabeDerKasse(*this), m_eingabe->PluAnzahl(), m_kopf->MMinus->isChecked());
    const QString plu = anzeige->text().trimmed();
    // the display's "0" and a missing table are refused by the rule with their message; without the table's
    // lines open the pad books nothing and says nothing
    if (plu != QLatin1String("0") && e.Tischnummer > 0) {
        if (!Zeilen().Offen())
            return;
        if (Zeilen().rowCount() == 0)
            ResetVerkaufskopf(1);
    }
    TGastroEingabeErgebnis r;
    try {
        r = BuchePlu(plu, e);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
        return;
    }
    if (!r.Meldung.isEmpty()) {
        ShowMessage(r.Meldung);
        return;
    }
    m_eingabe->btn_virtuell->Artikeldaten = r.Artikel;
    ZeilenNeuLesen();
    // the pole display, serial or through its printer driver, as an article button shows its line
    if (Optionen.sw_display && !r.Tipp.Zeilen.isEmpty())
        ShowKundendisplay(QStringLiteral("+"), FormatFloat(QStringLiteral(",0.00;-,0.00"), r.Tipp.Zeilen.last().Preis), QStringLiteral("Gesamt:"),
                          m_kopf->ed_gesamtbetrag->text(), Optionen.cb_glancetronkundendisplayverwenden, Optionen.cb_glancetroncomport);
    anzeige->setText(QStringLiteral("0"));
    m_eingabe->M1P->setChecked(true);
}

void Tfrm_barverkauf_g::ed_barcodeKeyDown(int key) {
    QLineEdit* feld = m_eingabe->ed_barcode;
    const int tisch = Tischnummer();
    if (tisch > 0 && IstFunktionsbarcode()) {
        FunktionsbarcodeAbrechnen();
        return;
    }
    if (tisch <= 0 || (key != Qt::Key_Return && key != Qt::Key_Enter))
        return;
    const QString code = feld->text().trimmed();
    // the field is emptied at once: a second Enter, or a scanner sending its end twice, finds nothing to book
    feld->clear();
    if (code.isEmpty() || !Zeilen().Offen())
        return;
    if (Zeilen().rowCount() == 0)
        ResetVerkaufskopf(1);
    const TGastroEingabe e = BarcodeEingabe(EingabeDerKasse(*this), MengenTaste(*m_kopf));
    TGastroEingabeErgebnis r;
    try {
        r = BucheBarcode(code, e);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
        return;
    }
    if (!r.Meldung.isEmpty()) {
        Fehlerton(Piep);
        ShowMessage(r.Meldung);
        return;
    }
    ZeilenNeuLesen();
    if (Optionen.sw_display && !r.Tipp.Zeilen.isEmpty())
        ShowKundendisplay(QStringLiteral("+ ") + r.Tipp.Zeilen.last().ArtikelName.trimmed().left(18), QString(), QStringLiteral("Gesamt:"),
                          m_kopf->ed_gesamtbetrag->text(), Optionen.cb_glancetronkundendisplayverwenden, Optionen.cb_glancetroncomport);
}

void Tfrm_barverkauf_g::btn_preismanuellClick() {
    // the right is checked here, not only by the button's state
    if (!DarfPreisManuell()) {
        ShowMessage(kKeinPreisRecht);
        return;
    }
    if (!Darf(TGastroAktion::PreisManuell))
        return;
    const int tisch = Tischnummer();
    const int position = m_positionen->AktuellePosition();
    if (tisch <= 0 || position <= 0) {
        ShowMessage(kKeinePreisposition);
        return;
    }
    QString artikel;
    for (int i = 0; i < Zeilen().rowCount(); ++i)
        if (Zeilen().Zeile(i).Position_X == position)
            artikel = Zeilen().Zeile(i).Artikel;
    const QString fehler = PreisAenderungFehler(artikel);
    if (!fehler.isEmpty()) {
        ShowMessage(fehler);
        return;
    }
    Session().EnteredAmount = kKeineEingabe;
    if (Preiseingabe)
        Preiseingabe();
    if (Session().EnteredAmount == kKeineEingabe)
        return;
    try {
        SetzeZeilenpreis(tisch, position, Session().EnteredAmount, Session().CurrentRappenRundung);
    } catch (const ETestException& x) {
        ShowMessage(QString::fromUtf8(x.what()));
    }
    ZeilenNeuLesen();
    ShowGesamtAufDisplay();
}

bool Tfrm_barverkauf_g::PluTastatur(QWidget* fokus, int key) {
    if (!m_eingabe->pnl_plu->isVisible() || NimmtText(fokus))
        return false;
    QLineEdit* anzeige = m_eingabe->ed_plu;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        btn_0Click(key - Qt::Key_0);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        QString text = anzeige->text().trimmed();
        text.chop(1);
        anzeige->setText(text.isEmpty() ? QStringLiteral("0") : text);
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter books what was typed; it never presses the button that has the focus
        if (anzeige->text().trimmed() != QLatin1String("0"))
            btn_0Click(kPluTastePlus);
        return true;
    }
    return false;
}

bool Tfrm_barverkauf_g::FormKeyDown(int key) {
    switch (key) {
    case Qt::Key_F4:
        m_eingabe->ed_barcode->clear();
        m_eingabe->ed_barcode->setFocus();
        return true;
    case Qt::Key_F10:
        OpenKassenladeSignal();
        return true;
    case Qt::Key_F3: {
        QPushButton* b = m_eingabe->btn_TagesabrechnungenNummernVergabe;
        b->setVisible(b->isHidden());
        return true;
    }
    default:
        return false;
    }
}
