#include "tills/retail/frm_reportzielauswahl.h"

#include "core/session.h"
#include "core/ui/controls.h"
#include "core/ui/formstorage.h"

#include <QHBoxLayout>
#include <QPushButton>

Tfrm_reportzielauswahl::Tfrm_reportzielauswahl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frm_reportzielauswahl"));
    setWindowTitle(QStringLiteral("Zielauswahl"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* h = new QHBoxLayout(this);
    const struct {
        QPushButton** knopf;
        const char* name;
        QString text;
        TReportZiel ziel;
    } knoepfe[] = {{&btn_abbrechen, "btn_abbrechen", QStringLiteral("Abbrechen"), rzAbbrechen},
                   {&btn_vorschau, "btn_vorschau", QStringLiteral("Vorschau"), rzVorschau},
                   {&btn_druck, "btn_druck", QStringLiteral("Ausdrucken"), rzDrucken},
                   {&btn_pdf, "btn_pdf", QStringLiteral("als PDF"), rzDatei},
                   {&btn_rtf, "btn_rtf", QStringLiteral("als RTF"), rzDatei}};
    for (const auto& k : knoepfe) {
        *k.knopf = MakeButton(this, k.name, k.text);
        h->addWidget(*k.knopf);
        connect(*k.knopf, &QPushButton::clicked, this, [this, ziel = k.ziel] {
            Session().ReportZielWahl = ziel;
            close();
        });
    }
    btn_rtf->setVisible(false);
    FormCreate();
}

void Tfrm_reportzielauswahl::FormCreate() {
    if (Session().CommandLineIniMode)
        ApplyIniPlacement(this);
}

void Tfrm_reportzielauswahl::Schliessen() { close(); }
