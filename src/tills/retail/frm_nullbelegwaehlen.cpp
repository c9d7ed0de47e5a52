#include "tills/retail/frm_nullbelegwaehlen.h"

#include "core/session.h"
#include "core/startup.h"
#include "core/ui/controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

RV_INSTANZ(Tfrm_nullbelegwaehlen, frm_nullbelegwaehlen);

Tfrm_nullbelegwaehlen::Tfrm_nullbelegwaehlen(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_nullbelegwaehlen"));
    setWindowTitle(QStringLiteral("Art des Nullbeleg wählen"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetMinimumSize);
    g->setColumnStretch(1, 1);
    const struct {
        QPushButton** knopf;
        const char* name;
        QString text, erklaerung;
        void (Tfrm_nullbelegwaehlen::*klick)();
    } knoepfe[] = {
        {&btn_startbeleg, "btn_startbeleg", QStringLiteral("Startbeleg"),
         QStringLiteral("bei der ersten Verwendung einer Karte oder wenn Karte eine zeit lang nicht benutzt wurde"),
         &Tfrm_nullbelegwaehlen::btn_startbelegClick},
        {&btn_monatsbeleg, "btn_monatsbeleg", QStringLiteral("Monatsbeleg"),
         QStringLiteral("am Ende des Monats um den Monatsumsatz festzuhalten"), &Tfrm_nullbelegwaehlen::btn_monatsbelegClick},
        {&btn_jahresbeleg, "btn_jahresbeleg", QStringLiteral("Jahresbeleg"),
         QStringLiteral("am Ende des Jahres um den Umsatz des Jahres festzuhalten"), &Tfrm_nullbelegwaehlen::btn_jahresbelegClick},
        {&btn_schlussbeleg, "btn_schlussbeleg", QStringLiteral("Schlussbeleg"),
         QStringLiteral("wenn Kasse ausser Betrieb genommen wird"), &Tfrm_nullbelegwaehlen::btn_schlussbelegClick},
        {&btn_wiederinbetriebnahmebeleg, "btn_wiederinbetriebnahmebeleg", QStringLiteral("Neubeleg"),
         QStringLiteral("nach der Wiederinbetriebnahme einer beschädigten Sicherheitseinrichtung"),
         &Tfrm_nullbelegwaehlen::btn_wiederinbetriebnahmebelegClick},
        {&btn_abbruch, "btn_abbruch", QStringLiteral("Abbrechen"), QString(), &Tfrm_nullbelegwaehlen::btn_abbruchClick},
    };
    int zeile = 0;
    for (const auto& k : knoepfe) {
        *k.knopf = MakeButton(this, k.name, k.text);
        g->addWidget(*k.knopf, zeile, 0);
        if (!k.erklaerung.isEmpty()) {
            // One line each: a wrapped label in a grid gets the height of one line and is cut off.
            auto* l = new QLabel(k.erklaerung, this);
            l->setObjectName(QLatin1String(k.name) + QStringLiteral("_erklaerung"));
            g->addWidget(l, zeile, 1);
        }
        connect(*k.knopf, &QPushButton::clicked, this, k.klick);
        ++zeile;
    }
    frm_nullbelegwaehlen = this;
}

void Tfrm_nullbelegwaehlen::Waehle(int art) {
    Session().DialogChoice = art;
    close();
}

void Tfrm_nullbelegwaehlen::btn_startbelegClick() { Waehle(1); }
void Tfrm_nullbelegwaehlen::btn_monatsbelegClick() { Waehle(2); }
void Tfrm_nullbelegwaehlen::btn_jahresbelegClick() { Waehle(3); }
void Tfrm_nullbelegwaehlen::btn_schlussbelegClick() { Waehle(4); }
void Tfrm_nullbelegwaehlen::btn_wiederinbetriebnahmebelegClick() { Waehle(5); }
void Tfrm_nullbelegwaehlen::btn_abbruchClick() { close(); }
