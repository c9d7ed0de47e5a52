// The restaurant till's page "Artikeljournal": the shop's journal page over the restaurant's positions,
// printed with the restaurant's journal print under the right "Journal".

#include "core/exceptions.h"
#include "core/rules/lookups.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/retail/seite_artikeljournal.h"

#include <QTabWidget>
#include <QVBoxLayout>

void Tfrm_barverkauf_g::JournalAufbauen() {
    TJournalKasse k;
    k.Gastro = true;
    k.Kassa = [this] {
        int kassa = 0;
        if (!ToInteger(AbrechnungsOptionen.Kassennummer.trimmed(), kassa))
            throw ETestException(QStringLiteral("Kassennummer muß eine Zahl sein!"));
        return kassa;
    };
    // The restaurant keeps no exemption of class D articles.
    k.SteuerbefreiteKlasseD = [] { return false; };
    k.Drucke = [this](const TJournalFilter& f, int kunde, bool vorschau) {
        TGastroJournalFilter g;
        g.Firma = f.Firma;
        g.Kassa = f.Kassa;
        g.Von = f.Von;
        g.Bis = f.Bis;
        g.VonKunde = f.VonKunde;
        g.BisKunde = f.BisKunde;
        DruckeArtikeljournal(g, QString::number(kunde), vorschau ? TKassenDruck::TZiel::Vorschau : JournalDruckziel);
    };
    auto* seite = new QVBoxLayout(ts_journal);
    m_seiteJournal = new TSeiteArtikeljournal(std::move(k), ts_journal);
    seite->addWidget(m_seiteJournal);
    // The restaurant's options have no customer and group filter for the journal: its panel stays hidden.
    m_seiteJournal->pnl_kundenfilter->hide();
    // The journal is open only while its page is shown.
    connect(pc_main, &QTabWidget::currentChanged, this, [this] {
        if (pc_main->currentWidget() == ts_journal) {
            m_seiteJournal->Aktivieren(GastroDarf(m_zugang, TGastroAktion::Journal));
        } else if (m_seiteJournal->JournalOffen()) {
            m_seiteJournal->Schliessen();
        }
    });
}
