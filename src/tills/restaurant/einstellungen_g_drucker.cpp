#include "tills/restaurant/einstellungen_g_drucker.h"

#include "core/report/druckerwahl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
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
        QWidget* w[4];
        for (int i = 0; i < 4; ++i) {
            w[i] = BaueSteuerelement(*GastroOption(namen[i]), gruppe);
            raster->addWidget(w[i], slot, i + 1);
        }
        m_drucker[s] = static_cast<QComboBox*>(w[0]);
        m_papier[s] = static_cast<QComboBox*>(w[1]);
        m_zufuhr[s] = static_cast<QComboBox*>(w[2]);
        m_anzahl[s] = static_cast<QSpinBox*>(w[3]);
        connect(m_drucker[s], &QComboBox::activated, this, [this, s] { cb_druckerChange(s); });
    }
    Spalte()->insertWidget(0, gruppe);
    Finde(cb_ansteuerungR, "cb_ansteuerungR");
    Finde(cb_ansteuerungK, "cb_ansteuerungK");
    Finde(cb_ansteuerungS, "cb_ansteuerungS");
    Finde(cb_ansteuerungGK, "cb_ansteuerungGK");
    Finde(cb_ansteuerungJ, "cb_ansteuerungJ");
    Finde(ed_firma, "ed_firma");
    Finde(cb_firma, "cb_firma");
    Finde(ed_strasse, "ed_strasse");
    Finde(cb_strasse, "cb_strasse");
    Finde(ed_ort, "ed_ort");
    Finde(cb_ort, "cb_ort");
    Finde(ed_telefon, "ed_telefon");
    Finde(cb_telefon, "cb_telefon");
    Finde(ed_firmennummer, "ed_firmennummer");
    Finde(cb_firmennummer, "cb_firmennummer");
    Finde(ed_floskel1, "ed_floskel1");
    Finde(ed_floskel2, "ed_floskel2");
    Finde(cb_floskel, "cb_floskel");
    Finde(cb_registrierkassa, "cb_registrierkassa");
    Finde(cb_abschneiden, "cb_abschneiden");
    Finde(ed_umrechnungzw, "ed_umrechnungzw");
    Finde(ed_kuerzelzw, "ed_kuerzelzw");
    Finde(cb_zweitwaehrung, "cb_zweitwaehrung");
    Finde(cb_abfragen, "cb_abfragen");
    Finde(cb_belegkeinefirmendaten, "cb_belegkeinefirmendaten");
    Finde(lbl_tickettextmerken, "lbl_tickettextmerken");
}

void TGastroSeiteBonDrucker::FuelleDruckerlisten() {
    for (QComboBox* c : m_drucker)
        FuelleDruckerliste(Druckerkatalog, c);
}

void TGastroSeiteBonDrucker::cb_druckerChange(int slot) {
    FuellePapierUndZufuhr(Druckerkatalog, m_drucker[slot]->currentText(), m_papier[slot], m_zufuhr[slot]);
}

void FuelleDruckerliste(const TDruckerKatalog* katalog, QComboBox* c) {
    const QString text = c->currentText();
    const QSignalBlocker still(c);
    c->clear();
    c->addItem(QStringLiteral("Default"));
    const QStringList drucker = katalog && katalog->Drucker ? katalog->Drucker() : QStringList();
    for (const QString& d : drucker)
        if (c->findText(d) < 0)
            c->addItem(d);
    c->setCurrentText(text);
}

void FuellePapierUndZufuhr(const TDruckerKatalog* katalog, const QString& drucker, QComboBox* papier, QComboBox* zufuhr) {
    auto fuellen = [](QComboBox* c, const QStringList& namen) {
        c->clear();
        c->addItems(namen.isEmpty() ? QStringList{QStringLiteral("Default")} : namen);
        c->setCurrentIndex(0);
    };
    fuellen(papier, katalog && katalog->Papiere ? katalog->Papiere(drucker) : QStringList());
    fuellen(zufuhr, katalog && katalog->Zufuhren ? katalog->Zufuhren(drucker) : QStringList());
}
