#include "tills/restaurant/einstellungen_g_happyhour.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QVBoxLayout>

namespace {
const char* const kTage[] = {"m", "d", "mi", "do", "fr", "sa", "so"};
const char* const kZeilen[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const int kStunden[] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 1, 2, 3, 4};

QString Box(int tag, int stunde) { return QStringLiteral("cb_%1%2").arg(QLatin1String(kTage[tag])).arg(stunde); }

QStringList Raster() {
    QStringList l;
    for (int t = 0; t < 7; ++t)
        for (const int h : kStunden)
            l << Box(t, h);
    return l;
}
} // namespace

TGastroSeiteHappyhour::TGastroSeiteHappyhour(QWidget* parent) : TGastroOptionenSeite(QStringLiteral("ts_happyhour"), parent, Raster()) {
    sw_happyhour = Steuerelement<QCheckBox>(QStringLiteral("sw_happyhour"));
    QWidget* inhalt = Spalte()->parentWidget();
    auto* raster = new QGridLayout;
    int spalte = 1;
    for (const int h : kStunden) {
        const int bis = h == 24 ? 1 : h + 1;
        raster->addWidget(new QLabel(QStringLiteral("%1-%2").arg(h, 2, 10, QLatin1Char('0')).arg(bis, 2, 10, QLatin1Char('0')), inhalt), 0,
                          spalte++);
    }
    for (int t = 0; t < 7; ++t) {
        raster->addWidget(new QLabel(QLatin1String(kZeilen[t]), inhalt), t + 1, 0);
        spalte = 1;
        for (const int h : kStunden)
            raster->addWidget(BaueSteuerelement(*GastroOption(Box(t, h)), inhalt), t + 1, spalte++);
    }
    Spalte()->insertLayout(1, raster);
    auto* me_hh = new QPlainTextEdit(inhalt);
    me_hh->setObjectName(QStringLiteral("me_hh"));
    me_hh->setReadOnly(true);
    me_hh->setPlainText(QStringLiteral("ANLEITUNG:\n\nZuerst den Schalter links auf rot schalten (anklicken) dann unten die\n"
                                       "Happyhourstunden anhaken.\n\nAls Preise für die Getränke usw. wird der Preis 3 des Artikels "
                                       "verwendet.\nDiesen können sie im Artikelstamm hinterlegen oder wenn sie Kassenartikel\n"
                                       "im Kassenartikelmodul anlegen."));
    Spalte()->insertWidget(2, me_hh);
}

QSet<QString> TGastroSeiteHappyhour::Angehakt() const {
    QSet<QString> s;
    for (const QString& name : Raster())
        if (const auto* b = findChild<QCheckBox*>(name); b && b->isChecked())
            s.insert(name);
    return s;
}
