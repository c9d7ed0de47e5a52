#include "tills/restaurant/einstellungen_g_drucker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString Endung(int slot) { return slot == 0 ? QStringLiteral("a4") : QString::number(slot); }

QStringList Slotoptionen() {
    QStringList l;
    for (int slot = 0; slot <= 5; ++slot)
        for (const char* art : {"cb_drucker", "cb_papier", "cb_zufuhr"})
            l << QLatin1String(art) + Endung(slot);
    l << QStringLiteral("ed_anzahl_a4");
    for (int slot = 1; slot <= 5; ++slot)
        l << QStringLiteral("ed_anzahl_%1").arg(slot);
    return l;
}
} // namespace

TGastroSeiteBonDrucker::TGastroSeiteBonDrucker(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_drucker"), parent, Slotoptionen()) {
    QWidget* inhalt = Spalte()->parentWidget();
    auto* gruppe = new QGroupBox(QStringLiteral("Drucker"), inhalt);
    auto* raster = new QGridLayout(gruppe);
    int zeile = 0;
    for (const QString& titel : {QStringLiteral("Drucker"), QStringLiteral("Papier"), QStringLiteral("Papierzufuhr"), QStringLiteral("Anzahl")})
        raster->addWidget(new QLabel(titel, gruppe), 0, 1 + zeile++);
    for (int slot = 1; slot <= 6; ++slot) {
        const int s = slot == 6 ? 0 : slot;
        raster->addWidget(new QLabel(s == 0 ? QStringLiteral("A4") : QStringLiteral("Drucker #%1").arg(s), gruppe), slot, 0);
        const QString namen[] = {QStringLiteral("cb_drucker") + Endung(s), QStringLiteral("cb_papier") + Endung(s),
                                 QStringLiteral("cb_zufuhr") + Endung(s),
                                 s == 0 ? QStringLiteral("ed_anzahl_a4") : QStringLiteral("ed_anzahl_%1").arg(s)};
        int spalte = 1;
        for (const QString& name : namen)
            raster->addWidget(BaueSteuerelement(*GastroOption(name), gruppe), slot, spalte++);
        connect(Drucker(s), &QComboBox::activated, this, [this, s] { Q_EMIT DruckerGewaehlt(s); });
    }
    Spalte()->insertWidget(0, gruppe);
}

QComboBox* TGastroSeiteBonDrucker::Drucker(int slot) const { return findChild<QComboBox*>(QStringLiteral("cb_drucker") + Endung(slot)); }
QComboBox* TGastroSeiteBonDrucker::Papier(int slot) const { return findChild<QComboBox*>(QStringLiteral("cb_papier") + Endung(slot)); }
QComboBox* TGastroSeiteBonDrucker::Zufuhr(int slot) const { return findChild<QComboBox*>(QStringLiteral("cb_zufuhr") + Endung(slot)); }
