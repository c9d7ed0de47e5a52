#include "tills/floorplan/seite_tischeinstellungen.h"

#include "core/paths.h"
#include "core/ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const char* const kOrtsnamen[9] = {"Raum 1", "Raum 2", "Raum 3", "Raum 4", "Raum 5", "Etage 1", "Etage 2", "Etage 3", "Etage 4"};
}

TTischEinstellungenSeite::TTischEinstellungenSeite(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ts_einstellungen"));
    auto* inhalt = new QWidget;
    auto* l = new QVBoxLayout(inhalt);
    cb_tischesperren = MakeCheck(inhalt, "cb_tischesperren", QStringLiteral("bei Aufnahme von Bestellungen Tisch für andere Benutzer sperren"));
    cb_sofortwiederoeffnen = MakeCheck(inhalt, "cb_sofortwiederoeffnen", QStringLiteral("Kasse nach dem Schließen sofort wieder öffnen"));
    cb_reservierung = MakeCheck(inhalt, "cb_reservierung",
                                QStringLiteral("beim Anklicken der Tischnummer links oben am Tisch soll die Reservierung geöffnet "
                                               "werden (für Touchscreen)"));
    l->addWidget(cb_tischesperren);
    l->addWidget(cb_sofortwiederoeffnen);
    l->addWidget(cb_reservierung);

    // the shipped pictures of room 1 lie in the program folder's picture archive
    const QString archiv = ProgramPath(QStringLiteral("BilderArchiv"));
    for (int r = 0; r < 9; ++r) {
        auto* gruppe = new QGroupBox(QStringLiteral("Ort %1").arg(r + 1), inhalt);
        auto* g = new QGridLayout(gruppe);
        g->addWidget(new QLabel(QStringLiteral("Bezeichnung"), gruppe), 0, 0);
        ed_tab[r] = MakeEdit(gruppe, nullptr, QString::fromUtf8(kOrtsnamen[r]));
        ed_tab[r]->setObjectName(QStringLiteral("ed_tab%1").arg(r + 1));
        g->addWidget(ed_tab[r], 0, 1);
        cb_background[r] = new TColorBox(gruppe);
        cb_background[r]->setObjectName(QStringLiteral("cb_background%1").arg(r + 1));
        cb_background[r]->setProperty("Tag", r + 1);
        g->addWidget(cb_background[r], 0, 2);
        connect(cb_background[r], &QComboBox::currentIndexChanged, this, [this, r] { Q_EMIT RaumfarbeGeaendert(r + 1); });
        for (int k = 0; k < 5; ++k) {
            cb_g[r][k] = MakeCheck(gruppe, nullptr, QStringLiteral("Graphik %1 anzeigen").arg(k + 1));
            cb_g[r][k]->setObjectName(QStringLiteral("cb_g%1_%2").arg(r + 1).arg(k + 1));
            fe[r][k] = MakeEdit(gruppe, nullptr);
            fe[r][k]->setObjectName(QStringLiteral("fe_%1_%2").arg(r + 1).arg(k + 1));
            g->addWidget(cb_g[r][k], k + 1, 0);
            g->addWidget(fe[r][k], k + 1, 1, 1, 2);
        }
        l->addWidget(gruppe);
    }
    fe[0][0]->setText(archiv + QStringLiteral("/theke.bmp"));
    fe[0][1]->setText(archiv + QStringLiteral("/strauch.bmp"));
    cb_g[0][0]->setChecked(true);
    cb_g[0][1]->setChecked(true);
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(Rollbar(inhalt, this));
}

QStringList TTischEinstellungenSeite::GespeicherteWerte() const {
    QStringList out{QStringLiteral("cb_tischesperren.checked"), QStringLiteral("cb_sofortwiederoeffnen.checked"),
                    QStringLiteral("cb_reservierung.checked")};
    for (int r = 0; r < 9; ++r) {
        out << ed_tab[r]->objectName() + QStringLiteral(".text") << cb_background[r]->objectName() + QStringLiteral(".colorValue");
        for (int k = 0; k < 5; ++k)
            out << cb_g[r][k]->objectName() + QStringLiteral(".checked") << fe[r][k]->objectName() + QStringLiteral(".text");
    }
    return out;
}
