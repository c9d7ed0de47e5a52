/*
 * Works out a formula typed for an offer row and, on request, writes the result into that row.
 * Showing the dialog calculates once, so a stored formula appears with its value. Both button
 * paths turn the memo into one expression with FormelAusdruck and evaluate it with BerechneFormel;
 * calculating only fills the result field, taking over changes quantity and total, posts the row
 * and closes. Without an open table that has a row, both do nothing.
 */
#include "documents/entry/frm_formel.h"

#include "core/data/dataset.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/datenbindung.h"
#include "core/ui/formstorage.h"
#include "documents/rules/formel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The sign is put in front by hand, so the number itself is formatted from the absolute value:
// -3.5 gives "- " followed by the text for 3.5, while 0 and positive values get a single blank.
QString Betrag(double wert) {
    // " ,0.00;- ,0.00"
    const QString zahl = ZahlMitStellen(std::fabs(wert));
    return (wert < 0 ? QStringLiteral("- ") : QStringLiteral(" ")) + zahl;
}
} // namespace

Tfrm_formel::Tfrm_formel(TDataSet* tabelle, QWidget* parent) : QDialog(parent), m_tabelle(tabelle) {
    setObjectName(QStringLiteral("frm_formel"));
    setWindowTitle(QStringLiteral("Formel"));
    // close() frees the dialog, so it must be created with new, and a pointer to it must not be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeLabel(this, "lbl_formel", QStringLiteral("Formel für Angebotsposition erstellen")));
    me_formel = new QPlainTextEdit(this);
    me_formel->setObjectName(QStringLiteral("me_formel"));
    layout->addWidget(me_formel, 1);
    cb_formeldrucken = MakeCheck(this, "cb_formeldrucken", QStringLiteral("Formel auf Angebotsdruck"));
    layout->addWidget(cb_formeldrucken);
    auto* ergebnis = new QHBoxLayout;
    btn_calculate = MakeButton(this, "btn_calculate", QStringLiteral("Formelergebnis"));
    ed_ergebnis = MakeEdit(this, "ed_ergebnis");
    ed_ergebnis->setReadOnly(true);
    ed_ergebnis->setAlignment(Qt::AlignRight);
    ergebnis->addWidget(btn_calculate);
    ergebnis->addWidget(ed_ergebnis, 1);
    layout->addLayout(ergebnis);
    auto* knoepfe = new QHBoxLayout;
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    knoepfe->addWidget(btn_uebernehmen, 1);
    knoepfe->addWidget(btn_schliessen);
    layout->addLayout(knoepfe);
    FormPlacement1 = new TFormPlacement(this, QStringLiteral("FormPlacement1"));
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);

    // A null table is allowed: the dialog then opens unbound, and TabelleBereit keeps the buttons
    // from touching it.
    if (m_tabelle) {
        m_bindung = new TFeldBindung(m_tabelle, this);
        m_bindung->Memo(me_formel, QStringLiteral("Formel"));
        m_bindung->Flag(cb_formeldrucken, QStringLiteral("FormelDrucken"));
        m_bindung->Lesen();
    }
    connect(btn_calculate, &QPushButton::clicked, this, &Tfrm_formel::btn_calculateClick);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_formel::btn_uebernehmenClick);
    connect(btn_schliessen, &QPushButton::clicked, this, &Tfrm_formel::btn_schliessenClick);
    // The memo keeps its Enter for new lines; elsewhere Enter moves on.
    EnterWechseltFeld(this);
}

bool Tfrm_formel::TabelleBereit() const { return m_tabelle && m_tabelle->Active() && !m_tabelle->IsEmpty(); }

void Tfrm_formel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Only on opening is a calculation error swallowed. When the user presses the button, the same
// error leaves btn_calculateClick and is not hidden.
void Tfrm_formel::FormShow() {
    try {
        btn_calculateClick();
    } catch (const std::exception&) {
        // A stored formula that no longer parses is shown as it is.
    }
    me_formel->setFocus();
}

void Tfrm_formel::btn_calculateClick() {
    if (!TabelleBereit())
        return;
    const QString ausdruck = FormelAusdruck(me_formel->toPlainText().split(QLatin1Char('\n')));
    if (ausdruck.isEmpty())
        return;
    ed_ergebnis->setText(Betrag(BerechneFormel(ausdruck)));
}

void Tfrm_formel::btn_uebernehmenClick() {
    if (!TabelleBereit())
        return;
    // The formula is evaluated before the row is touched, so a formula that fails to parse leaves
    // quantity and total unchanged. An empty formula counts as quantity 0.
    const QString ausdruck = FormelAusdruck(me_formel->toPlainText().split(QLatin1Char('\n'))).trimmed();
    const double menge = ausdruck.isEmpty() ? 0.0 : BerechneFormel(ausdruck);
    // Typing in the bound memo may already have put the row in edit, and a new row is in insert;
    // Edit is called only when neither is the case.
    if (m_tabelle->State() != dsEdit && m_tabelle->State() != dsInsert)
        m_tabelle->Edit();
    m_tabelle->SetValue(QStringLiteral("Menge"), menge);
    // A new quantity gives a new total; a total left at the old quantity would be printed and summed wrong.
    m_tabelle->SetValue(QStringLiteral("Gesamt"),
                        PositionBetrag(baAngebot, menge, m_tabelle->AsFloat(QStringLiteral("Preis")),
                                       m_tabelle->AsFloat(QStringLiteral("Rabatt"))));
    // Posting comes before closing, so an error from Post keeps the dialog open.
    m_tabelle->Post();
    close();
}

void Tfrm_formel::btn_schliessenClick() { close(); }
