#include "tills/retail/frm_zaehlhilfe.h"

#include "core/clock.h"
#include "core/prompts.h"
#include "core/rules/prices.h"
#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"
#include "tills/fiscal/zaehlhilfe.h"
#include "tills/retail/einstellungen_allgemein.h"
#include "tills/retail/frm_barverkauf.h"
#include "tills/retail/kassenfelder.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

RV_INSTANZ(Tfrm_zaehlhilfe, frm_zaehlhilfe);

namespace {
const QString kFormat = QStringLiteral(" ,0.00;- ,0.00");
constexpr int kCl = 200;

QSpinBox* Zaehlfeld(QWidget* parent, QGridLayout* raster, int zeile, const char* name, const QString& beschriftung, int tag) {
    auto* feld = Named<QSpinBox>(parent, name);
    feld->setRange(0, 99999);
    feld->setProperty("Tag", tag);
    raster->addWidget(new QLabel(beschriftung, parent), zeile, 0);
    raster->addWidget(feld, zeile, 1);
    return feld;
}
} // namespace

Tfrm_zaehlhilfe::Tfrm_zaehlhilfe(Tfrm_barverkauf& kasse) : QDialog(&kasse), m_kasse(kasse) {
    setObjectName(QStringLiteral("frm_zaehlhilfe"));
    setWindowTitle(QStringLiteral("Zählhilfe"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    v->addLayout(oben);

    // The fields by group: name, caption, tag (the change handler tells notes from coins by it).
    const struct {
        QSpinBox** feld;
        const char* name;
        const char* text;
        int tag;
    } felder[] = {{&ed_500, "ed_500", "500 EURO", 500},  {&ed_200, "ed_200", "200 EURO", 200},   {&ed_100, "ed_100", "100 EURO", 100},
                  {&ed_50, "ed_50", "50 EURO", 50},      {&ed_20, "ed_20", "20 EURO", 20},       {&ed_10, "ed_10", "10 EURO", 10},
                  {&ed_5, "ed_5", "5 EURO", 5},          {&ed_2, "ed_2", "2 EURO", 2},           {&ed_1, "ed_1", "1 EURO", 1},
                  {&ed_50c, "ed_50c", "50 Cent", 50000}, {&ed_20c, "ed_20c", "20 Cent", 20000}, {&ed_10c, "ed_10c", "10 Cent", 10000},
                  {&ed_5c, "ed_5c", "5 Cent", 5000},     {&ed_2c, "ed_2c", "2 Cent", 2000},     {&ed_1c, "ed_1c", "1 Cent", 1000}};
    auto* scheine = new QGroupBox(QStringLiteral("Scheine"), this);
    auto* muenzen = new QGroupBox(QStringLiteral("Münzen"), this);
    auto* rs = new QGridLayout(scheine);
    auto* rm = new QGridLayout(muenzen);
    for (int i = 0; i < 15; ++i) {
        const bool schein = i < 7;
        *felder[i].feld = Zaehlfeld(schein ? scheine : muenzen, schein ? rs : rm, schein ? i : i - 7, felder[i].name,
                                    QString::fromUtf8(felder[i].text), felder[i].tag);
    }
    ed_scheinsumme = new TBetragsFeld(scheine, "ed_scheinsumme");
    rs->addWidget(ed_scheinsumme, 7, 1);
    ed_muenzensumme = new TBetragsFeld(muenzen, "ed_muenzensumme");
    rm->addWidget(ed_muenzensumme, 8, 1);
    oben->addWidget(scheine);
    oben->addWidget(muenzen);

    pnl_zahlen = Named<QWidget>(this, "pnl_zahlen");
    auto* rz = new QGridLayout(pnl_zahlen);
    for (int ziffer = 0; ziffer <= 9; ++ziffer) {
        auto* k = MakeButton(pnl_zahlen, QStringLiteral("btn_%1").arg(ziffer).toLatin1().constData(), QString::number(ziffer));
        k->setProperty("Tag", ziffer);
        k->setFocusPolicy(Qt::NoFocus);
        Ziffern << k;
        rz->addWidget(k, ziffer == 0 ? 3 : (9 - ziffer) / 3, ziffer == 0 ? 0 : (ziffer - 1) % 3);
        connect(k, &QPushButton::clicked, this, [this, k] { btn_0Click(k); });
    }
    btn_cl = MakeButton(pnl_zahlen, "btn_cl", QStringLiteral("CL"));
    btn_cl->setProperty("Tag", kCl);
    btn_cl->setFocusPolicy(Qt::NoFocus);
    rz->addWidget(btn_cl, 3, 1, 1, 2);
    connect(btn_cl, &QPushButton::clicked, this, [this] { btn_0Click(btn_cl); });
    oben->addWidget(pnl_zahlen);

    auto* summen = new QGridLayout;
    v->addLayout(summen);
    ed_kassenist = new TBetragsFeld(this, "ed_kassenist");
    ed_kassensoll = new TBetragsFeld(this, "ed_kassensoll");
    ed_differenz = new TBetragsFeld(this, "ed_differenz");
    const QList<std::pair<QString, TBetragsFeld*>> zeilen = {
        {QStringLiteral("KASSEN-IST"), ed_kassenist}, {QStringLiteral("KASSEN-SOLL"), ed_kassensoll}, {QStringLiteral("SOLL-IST Diff."), ed_differenz}};
    for (int i = 0; i < zeilen.size(); ++i) {
        summen->addWidget(new QLabel(zeilen[i].first, this), i, 0);
        summen->addWidget(zeilen[i].second, i, 1);
    }
    for (TBetragsFeld* f : {ed_scheinsumme, ed_muenzensumme, ed_kassenist, ed_kassensoll, ed_differenz})
        f->SetAnzeigeformat(kFormat);

    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    btn_exportA = MakeButton(this, "btn_exportA", QStringLiteral("ins Kassenbuch buchen"));
    btn_abbruch = MakeButton(this, "btn_abbruch", QStringLiteral("ABBRUCH"));
    unten->addWidget(btn_exportA);
    unten->addWidget(btn_abbruch);
    connect(btn_exportA, &QPushButton::clicked, this, &Tfrm_zaehlhilfe::btn_exportAClick);
    connect(btn_abbruch, &QPushButton::clicked, this, &Tfrm_zaehlhilfe::btn_abbruchClick);

    for (QSpinBox* f : Zaehlfelder()) {
        connect(f, &QSpinBox::valueChanged, this, &Tfrm_zaehlhilfe::ed_500Change);
        f->installEventFilter(this);
    }
    m_feld = ed_500;
    frm_zaehlhilfe = this;

    // Opening: the expected cash once, the counted sum still 0.
    ed_kassensoll->SetWert(KassenSoll(Date(), Session().CurrentFirma, MainDb(), Kassa()));
    ed_500Change();
}

// The till counted: its drawer is what the aid expects and books.
int Tfrm_zaehlhilfe::Kassa() const { return m_kasse.Einstellungen1().ed_kassanummer->text().trimmed().toInt(); }

QList<QSpinBox*> Tfrm_zaehlhilfe::Zaehlfelder() const {
    return {ed_500, ed_200, ed_100, ed_50, ed_20, ed_10, ed_5, ed_2, ed_1, ed_50c, ed_20c, ed_10c, ed_5c, ed_2c, ed_1c};
}

bool Tfrm_zaehlhilfe::eventFilter(QObject* objekt, QEvent* ereignis) {
    if (ereignis->type() == QEvent::FocusIn)
        if (auto* feld = qobject_cast<QSpinBox*>(objekt))
            m_feld = feld;
    return QDialog::eventFilter(objekt, ereignis);
}

void Tfrm_zaehlhilfe::ed_500Change() {
    TZaehlung z;
    const QList<QSpinBox*> felder = Zaehlfelder();
    for (int i = 0; i < 7; ++i)
        z.Scheine[i] = felder[i]->value();
    for (int i = 0; i < 8; ++i)
        z.Muenzen[i] = felder[7 + i]->value();
    ed_scheinsumme->SetWert(ScheinSumme(z));
    ed_muenzensumme->SetWert(MuenzenSumme(z));
    ed_kassenist->SetWert(KassenIst(z));
    ed_differenz->SetWert(RoundToCents(ed_kassenist->Wert() - ed_kassensoll->Wert()));
}

void Tfrm_zaehlhilfe::btn_0Click(QPushButton* knopf) {
    const int tag = knopf->property("Tag").toInt();
    if (tag == kCl) {
        m_feld->setValue(0);
        return;
    }
    QString text = m_feld->cleanText().trimmed();
    if (text == QLatin1String("0"))
        text.clear();
    text += QString::number(tag);
    m_feld->setValue(text.toInt());
}

void Tfrm_zaehlhilfe::btn_exportAClick() {
    for (;;) {
        const TZaehldifferenz r = BucheZaehldifferenz(ed_kassenist->Wert(), ed_kassensoll->Wert(), m_kasse.KassenTseLage(),
                                                      Session().CurrentFirma, MainDb(), Kassa());
        // The expected cash as the booking found it.
        ed_kassensoll->SetWert(r.Soll);
        ed_500Change();
        if (r.Geaendert) {
            // The cashier books only the difference on screen: shown anew, asked, and booked against it.
            if (!AskYesNo(ZaehldifferenzGeaendertFrage(r)))
                return;
            continue;
        }
        if (!r.Gebucht)
            return;
        ShowMessage(QStringLiteral("wurde gebucht!"));
        close();
        return;
    }
}

void Tfrm_zaehlhilfe::btn_abbruchClick() { close(); }
