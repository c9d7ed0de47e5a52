#include "tills/retail/frm_preismanuell.h"

#include "core/prompts.h"
#include "core/rules/betragsgrenzen.h"
#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"
#include "core/ui/titelleiste.h"
#include "tills/rules/kassentastatur.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

QList<QPushButton*> BaueZiffernTasten(QWidget* parent, QGridLayout* tasten, const std::function<void(int)>& klick) {
    QList<QPushButton*> ziffern;
    for (int z = 0; z <= 9; ++z) {
        auto* b = MakeButton(parent, QStringLiteral("btn_%1").arg(z).toLatin1().constData(), QString::number(z));
        b->setMinimumSize(64, 56);
        ziffern << b;
        QObject::connect(b, &QPushButton::clicked, parent, [klick, z] { klick(z); });
        if (z > 0)
            tasten->addWidget(b, 2 - (z - 1) / 3, (z - 1) % 3);
    }
    return ziffern;
}

Tfrm_preismanuell::Tfrm_preismanuell(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_preismanuell"));
    setWindowTitle(QStringLiteral("Artikelpreis übergeben"));
    TitelGanz(this);  // a narrow pad: the title bar would cut its title
    auto* layout = new QVBoxLayout(this);
    ed_bar = MakeEdit(this, "ed_bar", QStringLiteral("0"));
    ed_bar->setReadOnly(true);
    ed_bar->setAlignment(Qt::AlignRight);
    layout->addWidget(ed_bar);
    auto* tasten = new QGridLayout;
    btn_ziffern = BaueZiffernTasten(this, tasten, [this](int z) { btn_0Click(z); });
    tasten->addWidget(btn_ziffern[0], 3, 0);
    btn_10 = MakeButton(this, "btn_10", QStringLiteral(","));
    btn_100 = MakeButton(this, "btn_100", QStringLiteral("-"));
    btn_200 = MakeButton(this, "btn_200", QStringLiteral("Betrag auf Null"));
    tasten->addWidget(btn_10, 3, 1);
    tasten->addWidget(btn_100, 3, 2);
    tasten->addWidget(btn_200, 4, 0, 1, 3);
    for (auto [b, tag] : {std::pair{btn_10, 10}, std::pair{btn_100, 100}, std::pair{btn_200, 200}}) {
        b->setMinimumSize(64, 56);
        connect(b, &QPushButton::clicked, this, [this, tag = tag] { btn_0Click(tag); });
    }
    layout->addLayout(tasten);
    auto* unten = new QHBoxLayout;
    btn_uebernehmen = MakeButton(this, "btn_uebernehmen", QStringLiteral("Übernehmen"));
    btn_abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    unten->addWidget(btn_uebernehmen);
    unten->addWidget(btn_abbrechen);
    layout->addLayout(unten);
    connect(btn_uebernehmen, &QPushButton::clicked, this, &Tfrm_preismanuell::btn_uebernehmenClick);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_preismanuell::btn_0Click(int tag) { ed_bar->setText(BetragTaste(ed_bar->text(), tag, QLocale().decimalPoint().at(0))); }

void Tfrm_preismanuell::btn_uebernehmenClick() {
    const std::optional<double> betrag = TastaturZahl(ed_bar->text());
    if (!betrag || std::fabs(*betrag) > kGroessterZeilenbetrag) {
        ShowMessage(kBetragPruefen);
        return;
    }
    Session().EnteredAmount = *betrag;
    accept();
}
