#include "core/ui/frm_datenfilter.h"

#include "core/ui/controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kVergleiche[] = {"=", "<>", "<", "<=", ">", ">=", "wie"};
}

Tfrm_datenfilter::Tfrm_datenfilter(const QStringList& felder, QWidget* parent) : QDialog(parent), m_felder(felder) {
    setObjectName(QStringLiteral("frm_datenfilter"));
    setWindowTitle(QStringLiteral("Daten filtern"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Feld"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Vergleich"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Wert (Platzhalter %)"), this), 0, 2);
    for (int i = 0; i < 3; ++i) {
        TBedingung b;
        b.feld = Named<QComboBox>(this, "cb_feld");
        b.feld->setObjectName(QStringLiteral("cb_feld%1").arg(i + 1));
        b.feld->addItem(QString());
        b.feld->addItems(felder);
        b.vergleich = Named<QComboBox>(this, "cb_vergleich");
        b.vergleich->setObjectName(QStringLiteral("cb_vergleich%1").arg(i + 1));
        for (const char* v : kVergleiche)
            b.vergleich->addItem(QString::fromLatin1(v));
        b.wert = MakeEdit(this, "ed_wert");
        b.wert->setObjectName(QStringLiteral("ed_wert%1").arg(i + 1));
        g->addWidget(b.feld, i + 1, 0);
        g->addWidget(b.vergleich, i + 1, 1);
        g->addWidget(b.wert, i + 1, 2);
        Bedingungen << b;
    }
    root->addLayout(g);
    auto* knoepfe = new QHBoxLayout;
    QPushButton* ok = MakeButton(this, "btn_ok", QStringLiteral("Filtern"));
    QPushButton* abbrechen = MakeButton(this, "btn_abbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    root->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QString Tfrm_datenfilter::Filter(QVariantMap& params) const {
    QStringList teile;
    for (int i = 0; i < Bedingungen.size(); ++i) {
        const TBedingung& b = Bedingungen[i];
        const int f = b.feld->currentIndex() - 1;
        if (f < 0 || f >= m_felder.size())
            continue;
        const QString feld = m_felder.at(f);
        const QString p = QStringLiteral("pfilter%1").arg(i);
        const int v = b.vergleich->currentIndex();
        const QString op = v >= 0 && v < 6 ? QString::fromLatin1(kVergleiche[v]) : QStringLiteral("like");
        teile << feld + QLatin1Char(' ') + op + QStringLiteral(" :") + p;
        params.insert(p, b.wert->text());
    }
    return teile.join(QStringLiteral(" and "));
}

bool DatenFiltern(QWidget* parent, const QStringList& felder, QString& where, QVariantMap& params) {
    Tfrm_datenfilter dialog(felder, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    params.clear();
    where = dialog.Filter(params);
    return true;
}
