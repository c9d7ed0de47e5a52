#include "tills/floorplan/seite_kellnerschloss.h"

#include "core/ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TKellnerschlossSeite::TKellnerschlossSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_kellnerschloss"));
    auto* g = new QGridLayout(this);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Kellnerschloss (Addimat oder iButton/Dallas)")), 0, 0, 1, 4);
    rg_kellnerschloss = new TRadioGroup(QStringLiteral("Kellnerschloss"),
                                        {QStringLiteral("kein Kellnerschloss"), QStringLiteral("Dallas iButton"), QStringLiteral("Addimat")}, this);
    rg_kellnerschloss->setObjectName(QStringLiteral("rg_kellnerschloss"));
    rg_kellnerschloss->SetItemIndex(ksKeines);
    g->addWidget(rg_kellnerschloss, 1, 0, 1, 4);
    QStringList angestellte{QStringLiteral("KE")};
    for (int n = 1; n <= 20; ++n)
        angestellte << QStringLiteral("A%1").arg(n);
    for (int i = 0; i < kKellnerschloesser; ++i) {
        const int zeile = 2 + i % 10;
        const int spalte = (i / 10) * 2;
        auto* feld = new QWidget(this);
        auto* h = new QHBoxLayout(feld);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("Schl. %1").arg(i + 1), feld));
        ed_schloss[i] = MakeEdit(feld, nullptr);
        ed_schloss[i]->setObjectName(QStringLiteral("ed_schloss%1").arg(i + 1));
        h->addWidget(ed_schloss[i], 1);
        g->addWidget(feld, zeile, spalte);
        ed_a[i] = new QComboBox(this);
        ed_a[i]->setObjectName(QStringLiteral("ed_a%1").arg(i + 1));
        ed_a[i]->addItems(angestellte);
        g->addWidget(ed_a[i], zeile, spalte + 1);
    }
    // the numbers read "*" per character, as the reader's keys are no one else's business
    setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    cb_schliessenbeuabzug = MakeCheck(this, "cb_schliessenbeuabzug",
                                      QStringLiteral("wenn Kellnerschluessel bei der Kasse abgezogen wird dann automatisch diese schließen"));
    g->addWidget(cb_schliessenbeuabzug, 12, 0, 1, 4);
    g->addWidget(MakeLabel(this, nullptr, QStringLiteral("Eingabegerät des Lesers (leer: über die Tastatur)")), 13, 0, 1, 2);
    ed_schlossgeraet = MakeEdit(this, "ed_schlossgeraet");
    ed_schlossgeraet->setPlaceholderText(QStringLiteral("/dev/input/event…"));
    g->addWidget(ed_schlossgeraet, 13, 2, 1, 2);
    Maskieren(true);
}

QList<TKellnerschluessel> TKellnerschlossSeite::Schluessel() const {
    QList<TKellnerschluessel> out;
    for (int i = 0; i < kKellnerschloesser; ++i)
        out.append({ed_schloss[i]->text(), std::max(0, ed_a[i]->currentIndex())});
    return out;
}

void TKellnerschlossSeite::Maskieren(bool maskiert) {
    for (QLineEdit* e : ed_schloss)
        e->setEchoMode(maskiert ? QLineEdit::Password : QLineEdit::Normal);
}

QStringList TKellnerschlossSeite::GespeicherteWerte() {
    QStringList out{QStringLiteral("rg_kellnerschloss.itemIndex"), QStringLiteral("cb_schliessenbeuabzug.checked"),
                    QStringLiteral("ed_schlossgeraet.text")};
    for (int n = 1; n <= kKellnerschloesser; ++n)
        out << QStringLiteral("ed_a%1.currentIndex").arg(n);
    return out;
}

QStringList TKellnerschlossSeite::GeheimeWerte() {
    QStringList out;
    for (int n = 1; n <= kKellnerschloesser; ++n)
        out << QStringLiteral("ed_schloss%1.text").arg(n);
    return out;
}
