#include "tills/retail/frm_tastatur.h"

#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct TTaste {
    const char* name;
    const char* klein;
    const char* gross;
};
// the rows of the layout from the top: digits, top row, home row, bottom row, then the extra keys
const QList<QList<TTaste>>& Reihen() {
    static const QList<QList<TTaste>> reihen{
        {{"btn_1", "1", "!"}, {"btn_2", "2", "\""}, {"btn_3", "3", "§"}, {"btn_4", "4", "$"}, {"btn_5", "5", "%"},
         {"btn_6", "6", "&"}, {"btn_7", "7", "/"}, {"btn_8", "8", "("}, {"btn_9", "9", ")"}, {"btn_0", "0", "="},
         {"btn_ss", "ß", "?"}},
        {{"btn_q", "q", "Q"}, {"btn_w", "w", "W"}, {"btn_e", "e", "E"}, {"btn_r", "r", "R"}, {"btn_t", "t", "T"},
         {"btn_z", "z", "Z"}, {"btn_u", "u", "U"}, {"btn_i", "i", "I"}, {"btn_o", "o", "O"}, {"btn_p", "p", "P"},
         {"btn_ue", "ü", "Ü"}, {"btn_pluss", "+", "*"}},
        {{"btn_a", "a", "A"}, {"btn_s", "s", "S"}, {"btn_d", "d", "D"}, {"btn_f", "f", "F"}, {"btn_g", "g", "G"},
         {"btn_h", "h", "H"}, {"btn_j", "j", "J"}, {"btn_k", "k", "K"}, {"btn_l", "l", "L"}, {"btn_oe", "ö", "Ö"},
         {"btn_ae", "ä", "Ä"}, {"btn_hochkomma", "#", "'"}},
        {{"btn_y", "y", "Y"}, {"btn_x", "x", "X"}, {"btn_c", "c", "C"}, {"btn_v", "v", "V"}, {"btn_b", "b", "B"},
         {"btn_n", "n", "N"}, {"btn_m", "m", "M"}, {"btn_komma", ",", ";"}, {"btn_punkt", ".", ":"},
         {"btn_minus", "-", "-"}, {"btn_aett", "@", "@"}},
    };
    return reihen;
}
const char* const kZeichen = "zeichen";
}  // namespace

Tfrm_tastatur::Tfrm_tastatur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_tastatur"));
    setWindowTitle(QStringLiteral("Tastatur"));
    auto* layout = new QVBoxLayout(this);
    ed_text = MakeEdit(this, "ed_text");
    layout->addWidget(ed_text);
    auto* raster = new QGridLayout;
    int zeile = 0;
    for (const QList<TTaste>& reihe : Reihen()) {
        int spalte = 0;
        for (const TTaste& t : reihe) {
            auto* b = MakeButton(this, t.name, QString());
            b->setMinimumSize(56, 48);
            b->setFocusPolicy(Qt::NoFocus);
            m_tasten.insert(QString::fromLatin1(t.name), b);
            connect(b, &QPushButton::clicked, this, [this, b] { Anhaengen(b); });
            raster->addWidget(b, zeile, spalte++);
        }
        ++zeile;
    }
    layout->addLayout(raster);
    auto* unten = new QHBoxLayout;
    btn_klein = MakeButton(this, "btn_klein", QStringLiteral("abc"));
    btn_gross = MakeButton(this, "btn_gross", QStringLiteral("ABC"));
    btn_leer = MakeButton(this, "btn_leer", QStringLiteral("Leer"));
    btn_zurueck = MakeButton(this, "btn_zurueck", QStringLiteral("<--"));
    btn_cl = MakeButton(this, "btn_cl", QStringLiteral("CL"));
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    for (QPushButton* b : {btn_klein, btn_gross, btn_leer, btn_zurueck, btn_cl, btn_uebernehmen, btn_abbrechen}) {
        b->setMinimumHeight(48);
        if (b != btn_uebernehmen && b != btn_abbrechen)
            b->setFocusPolicy(Qt::NoFocus);
        unten->addWidget(b, b == btn_leer ? 3 : 1);
    }
    layout->addLayout(unten);
    connect(btn_klein, &QPushButton::clicked, this, &Tfrm_tastatur::btn_kleinClick);
    connect(btn_gross, &QPushButton::clicked, this, &Tfrm_tastatur::btn_grossClick);
    connect(btn_leer, &QPushButton::clicked, this, [this] { ed_text->setText(ed_text->text() + QLatin1Char(' ')); });
    connect(btn_zurueck, &QPushButton::clicked, this, [this] { ed_text->setText(ed_text->text().chopped(ed_text->text().isEmpty() ? 0 : 1)); });
    connect(btn_cl, &QPushButton::clicked, this, [this] { ed_text->clear(); });
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_tastatur::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &Tfrm_tastatur::btn_abbrechenClick);
    Beschriften(false);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_tastatur::Beschriften(bool gross) {
    for (const QList<TTaste>& reihe : Reihen())
        for (const TTaste& t : reihe) {
            QPushButton* b = m_tasten.value(QString::fromLatin1(t.name));
            const QString zeichen = QString::fromUtf8(gross ? t.gross : t.klein);
            b->setProperty(kZeichen, zeichen);
            // "&" would mark a mnemonic in a caption: "&&" shows it
            b->setText(zeichen == QLatin1String("&") ? QStringLiteral("&&") : zeichen);
        }
}

void Tfrm_tastatur::Anhaengen(QPushButton* taste) { ed_text->setText(ed_text->text() + taste->property(kZeichen).toString()); }

void Tfrm_tastatur::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void Tfrm_tastatur::FormShow() {
    Beschriften(false);
    ed_text->setFocus();
    ed_text->selectAll();
}

void Tfrm_tastatur::btn_grossClick() { Beschriften(true); }
void Tfrm_tastatur::btn_kleinClick() { Beschriften(false); }

void Tfrm_tastatur::btn_uebernehmenClick() {
    Session().KeyboardText = ed_text->text();
    accept();
}

void Tfrm_tastatur::btn_abbrechenClick() {
    Session().KeyboardText = QStringLiteral("-1");
    reject();
}
