#include "tills/floorplan/frm_kellnereinnahmen.h"

#include "core/data/query.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/rules/lookups.h"
#include "core/rules/report_format.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "tills/restaurant/frm_barverkauf_g.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

std::function<QStringList()>& SchlossQuelle() {
    static std::function<QStringList()> quelle;
    return quelle;
}

std::function<int(int)>& KnopfQuelle() {
    static std::function<int(int)> quelle;
    return quelle;
}

} // namespace

void SetKellnerschlossNummern(std::function<QStringList()> quelle) { SchlossQuelle() = std::move(quelle); }
void SetKellnerschlossKnoepfe(std::function<int(int schloss)> knopf) { KnopfQuelle() = std::move(knopf); }

Tfrm_kellnereinnahmen::Tfrm_kellnereinnahmen(const TAngestelltenAnsichtKontext& kontext, QWidget* parent) : QDialog(parent), m_k(kontext) {
    setObjectName(QStringLiteral("frm_kellnereinnahmen"));
    setWindowTitle(QStringLiteral("Kellnereinnahmen"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    ed_benutzer = MakeCombo(this, "ed_benutzer");
    ed_passwort = MakeEdit(this, "ed_passwort");
    ed_passwort->setEchoMode(QLineEdit::Password);
    ed_passwort->setMaxLength(30);
    f->addRow(QStringLiteral("Benutzer wählen "), ed_benutzer);
    f->addRow(QStringLiteral("PIN - Eingabe"), ed_passwort);
    l->addLayout(f);
    auto* tasten = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "btn_" + QByteArray::number(i);
        btn_ziffer[i] = MakeButton(this, name.constData(), QString::number(i));
        connect(btn_ziffer[i], &QPushButton::clicked, this, [this, i] {
            if (ed_passwort->text().size() < ed_passwort->maxLength())
                ed_passwort->setText(ed_passwort->text() + QString::number(i));
        });
        tasten->addWidget(btn_ziffer[i], i == 0 ? 3 : (i - 1) / 3, i == 0 ? 1 : (i - 1) % 3);
    }
    btn_cl = MakeButton(this, "btn_cl", QStringLiteral("CL"));
    connect(btn_cl, &QPushButton::clicked, ed_passwort, &QLineEdit::clear);
    tasten->addWidget(btn_cl, 3, 2);
    l->addLayout(tasten);

    auto* schloss = new QHBoxLayout;
    schloss->addWidget(MakeLabel(this, "lbl_kellnerschloss", QStringLiteral("Kellnerschloss")));
    ed_kellnerschloss = MakeEdit(this, "ed_kellnerschloss");
    ed_kellnerschloss->setEchoMode(QLineEdit::Password);
    ed_kellnerschloss->setMaxLength(30);
    schloss->addWidget(ed_kellnerschloss);
    cb_kellnerschlossverwenden = MakeCheck(this, "cb_kellnerschlossverwenden", QStringLiteral("verwenden"));
    schloss->addWidget(cb_kellnerschlossverwenden);
    l->addLayout(schloss);
    l->addWidget(MakeLabel(this, "lbl_schlosshinweis1", QStringLiteral("Kellnerschloss abziehen ")));
    l->addWidget(MakeLabel(this, "lbl_schlosshinweis2", QStringLiteral("und neu einstecken damit ")));
    l->addWidget(MakeLabel(this, "lbl_schlosshinweis3", QStringLiteral("Betrag berechnet wird.")));

    auto* ergebnis = new QHBoxLayout;
    btn_eanzeigen = MakeButton(this, "btn_eanzeigen", QStringLiteral("Einnahmen"));
    ed_einkommen = MakeEdit(this, "ed_einkommen");
    ed_einkommen->setReadOnly(true);
    ed_einkommen->setAlignment(Qt::AlignRight);
    ed_angestellter = MakeEdit(this, "ed_angestellter", QStringLiteral("0"));
    ed_angestellter->hide();
    btn_schliessen = MakeButton(this, "btn_schliessen", QStringLiteral("Schliessen"));
    ergebnis->addWidget(btn_eanzeigen);
    ergebnis->addWidget(ed_einkommen);
    ergebnis->addWidget(btn_schliessen);
    l->addLayout(ergebnis);

    connect(btn_eanzeigen, &QPushButton::clicked, this, &Tfrm_kellnereinnahmen::btn_eanzeigenClick);
    connect(ed_kellnerschloss, &QLineEdit::textChanged, this, &Tfrm_kellnereinnahmen::ed_kellnerschlossChange);
    connect(btn_schliessen, &QPushButton::clicked, this, &QDialog::close);
    // a choice from the login list goes on to the PIN
    connect(ed_benutzer, QOverload<int>::of(&QComboBox::activated), this, [this] { ed_passwort->setFocus(); });

    if (Tfrm_barverkauf_g* kasse = frm_barverkauf_g)
        KnopfAngestellte = kasse->Optionen.ed_nra;
    if (SchlossQuelle())
        Schlossnummern = SchlossQuelle()();

    m_ablage = new TFormStorage(this, QStringLiteral("FormStorage1"));
    m_ablage->StoredProps = {QStringLiteral("ed_benutzer.currentText"), QStringLiteral("cb_kellnerschlossverwenden.checked")};
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_kellnereinnahmen::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_gezeigt) {
        m_gezeigt = true;
        FormShow();
    }
}

void Tfrm_kellnereinnahmen::FormShow() {
    m_ablage->Load();
    const QString gewaehlt = ed_benutzer->currentText();
    ed_benutzer->clear();
    TQuery q(MainDb(), QStringLiteral("select BenutzerLogin from Angestellte order by BenutzerLogin"));
    for (q.Open(); !q.Eof(); q.Next())
        ed_benutzer->addItem(q.AsString(QStringLiteral("BenutzerLogin")));
    ed_benutzer->setCurrentIndex(ed_benutzer->findText(gewaehlt));
    if (cb_kellnerschlossverwenden->isChecked())
        NaechsterKellner();
    else
        ed_benutzer->setFocus();
}

void Tfrm_kellnereinnahmen::NaechsterKellner() {
    m_schluesselAngestellter = -1;
    ed_kellnerschloss->clear();
    ed_kellnerschloss->setFocus();
}

void Tfrm_kellnereinnahmen::Zeige(const TKellnerEinnahmen& e) {
    ed_einkommen->setText(FormatFloat(QStringLiteral(",0.00;-,0.00"), e.Einnahmen));
}

void Tfrm_kellnereinnahmen::btn_eanzeigenClick() {
    ed_einkommen->setText(QStringLiteral("0"));
    try {
        // A key stands for the waiter's PIN: his takings without one.
        Zeige(m_schluesselAngestellter >= 0 ? KellnerEinnahmenMitSchluessel(m_schluesselAngestellter, m_k.Firma, m_k.Kassa)
                                            : KellnerEinnahmenMitPin(ed_benutzer->currentText(), ed_passwort->text(), m_k.Firma, m_k.Kassa));
    } catch (const ETestException& e) {
        m_schluesselAngestellter = -1;
        ShowMessage(e.Message());
        ed_passwort->setFocus();
        return;
    }
    ed_passwort->clear();
    if (cb_kellnerschlossverwenden->isChecked())
        NaechsterKellner();
    m_schluesselAngestellter = -1;
}

void Tfrm_kellnereinnahmen::ed_kellnerschlossChange() {
    const QString text = ed_kellnerschloss->text();
    if (text.isEmpty())
        return;
    const TSchlossAuswertung a = WerteKellnerschlossAus(text, Schlossnummern);
    if (a.Leeren) {
        ed_kellnerschloss->clear();
        return;
    }
    if (!a.Geprueft)
        return;
    const int knopf = a.Schloss == 0 ? 0 : KnopfQuelle() ? KnopfQuelle()(a.Schloss) : a.Schloss;
    ed_angestellter->setText(QString::number(knopf));
    // The key's text has done its work: the next key starts on an empty field.
    ed_kellnerschloss->clear();
    if (knopf != 0 && LoadAngestelltenVonSchloss())
        btn_eanzeigenClick();
}

bool Tfrm_kellnereinnahmen::LoadAngestelltenVonSchloss() {
    ed_benutzer->setCurrentIndex(-1);
    m_schluesselAngestellter = -1;
    std::optional<int> id;
    try {
        id = KellnerVonKnopf(ed_angestellter->text().toInt(), KnopfAngestellte);
    } catch (const ETestException& e) {
        ShowMessage(e.Message());
        return false;
    }
    if (!id)
        return false;
    TAngestellteDaten a;
    ReadAngestellteDaten(*id, a);
    ed_benutzer->setCurrentIndex(ed_benutzer->findText(a.BenutzerLogin));
    m_schluesselAngestellter = *id;
    return true;
}
