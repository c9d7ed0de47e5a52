#include "tills/restaurant/einstellungen_g_angestellte.h"

#include "core/ui/controls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

TGastroAngestelltenEinstellungen::TGastroAngestelltenEinstellungen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnl_angestellte"));
    auto* layout = new QFormLayout(this);
    for (int n = 1; n <= 20; ++n) {
        const QByteArray name = "ed_a" + QByteArray::number(n);
        QComboBox* wahl = MakeCombo(this, name.constData(), QStringLiteral("kein Angestellter"));
        if (wahl->lineEdit())
            wahl->lineEdit()->setReadOnly(true);
        layout->addRow(QStringLiteral("A%1").arg(n), wahl);
        ed_a << wahl;
        connect(wahl, &QComboBox::activated, this, [this, n] { Q_EMIT CloseUp(n); });
    }
}
