// Construction of the article master's detail pages (stock, discounts, accounts, suppliers, picture, free
// fields, till fields, defaults of new articles).
#include "masterdata/frm_artikelstammdaten.h"

#include "core/ui/controls.h"
#include "core/ui/feldbreite.h"
#include "masterdata/frm_artikelstammdaten_intern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace artikelstamm_intern;

QWidget* Tfrm_artikelstammdaten::BaueDetails() {
    pc_details = Named<QTabWidget>(ts_artikeln, "pc_details");

    // Stock
    ts_lagerbestand = Seite(pc_details, "ts_lagerbestand", "Lagerbestand");
    auto* ll = new QVBoxLayout(ts_lagerbestand);
    pc_lager = Named<QTabWidget>(ts_lagerbestand, "pc_lager");
    ll->addWidget(pc_lager);
    ts_einstellungen = Seite(pc_lager, "ts_einstellungen", "Einstellungen");
    {
        auto* g = new QGridLayout(ts_einstellungen);
        ed_lagerbestand = MakeEdit(ts_einstellungen, "ed_lagerbestand");
        btn_rechnerlager = MakeButton(ts_einstellungen, "btn_rechnerlager", T("…"));
        ed_mindestbestand = MakeEdit(ts_einstellungen, "ed_mindestbestand");
        ed_lagerort = MakeEdit(ts_einstellungen, "ed_lagerort");
        ed_lagerort->setMaxLength(100);
        cb_lagerfuehrung = MakeCheck(ts_einstellungen, "cb_lagerfuehrung", T("Lagerführung"));
        cb_aktiv = MakeCheck(ts_einstellungen, "cb_aktiv", T("Artikel ist aktiv"));
        ed_eancode = MakeEdit(ts_einstellungen, "ed_eancode");
        ed_eancode->setMaxLength(50);
        cb_autoean13 = MakeCheck(ts_einstellungen, "cb_autoean13", T("aut.EAN-13"));
        cb_autoean13->setToolTip(
            T("Neue Artikel erhalten einen EAN-13 Code aus dem Präfix der Artikel-Etiketten (Vorgabe 4300000). "
              "Für Codes, die nur im eigenen Geschäft gelten, ist ein Präfix von 20 bis 29 vorgesehen."));
        btn_etikette = MakeButton(ts_einstellungen, "btn_etikette", T("Etikette"));
        ed_bestellanzahl = MakeEdit(ts_einstellungen, "ed_bestellanzahl");
        btn_lagerorte = MakeButton(ts_einstellungen, "btn_lagerorte", T("Lagerorte"));
        g->addWidget(new QLabel(T("Lagerbestand"), ts_einstellungen), 0, 0);
        g->addWidget(ed_lagerbestand, 0, 1);
        g->addWidget(btn_rechnerlager, 0, 2);
        g->addWidget(new QLabel(T("Mindestbestand"), ts_einstellungen), 1, 0);
        g->addWidget(ed_mindestbestand, 1, 1);
        g->addWidget(new QLabel(T("Lagerort"), ts_einstellungen), 2, 0);
        g->addWidget(ed_lagerort, 2, 1, 1, 2);
        g->addWidget(cb_lagerfuehrung, 3, 0);
        g->addWidget(cb_aktiv, 3, 1);
        g->addWidget(new QLabel(T("Barcode"), ts_einstellungen), 4, 0);
        g->addWidget(ed_eancode, 4, 1);
        g->addWidget(cb_autoean13, 4, 2);
        g->addWidget(btn_etikette, 4, 3);
        g->addWidget(new QLabel(T("Bestellanzahl"), ts_einstellungen), 5, 0);
        g->addWidget(ed_bestellanzahl, 5, 1);
        g->addWidget(new QLabel(T("Stück"), ts_einstellungen), 5, 2);
        auto* mengen = new QHBoxLayout;
        for (const char* m : {"M1", "M2", "M3", "M4", "M5", "M10"}) {
            QPushButton* b = MakeButton(ts_einstellungen, m, QString::fromLatin1(m + 1));
            // a quantity needs no button's usual width: the row fits a narrow page
            b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("10")) + 24);
            b->setCheckable(true);
            b->setAutoExclusive(true);
            mengen->addWidget(b);
            MengenKnoepfe << b;
        }
        g->addLayout(mengen, 6, 0, 1, 3);
        g->addWidget(btn_lagerorte, 6, 3);
        g->setRowStretch(7, 1);
    }
    ts_grossgebinde = Seite(pc_lager, "ts_grossgebinde", "Großgebinde für Gastrokasse");
    {
        auto* g = new QGridLayout(ts_grossgebinde);
        g->addWidget(new QLabel(T("Großgebindeartikel:\nz.B. 50 L Fass Bier"), ts_grossgebinde), 0, 1);
        g->addWidget(new QLabel(T("Umrechnung  Einheit:\nz.B. 0,5 Bier = 0,01 von 50 L Fass"), ts_grossgebinde), 0, 2);
        g->addWidget(new QLabel(T("Lager abbuchen von Artikel"), ts_grossgebinde), 1, 1);
        g->addWidget(new QLabel(T("Anteil von EH"), ts_grossgebinde), 1, 2);
        for (int i = 1; i <= 5; ++i) {
            QLineEdit* a = Edit(ts_grossgebinde, N("ed_sammelartikel", i));
            QLineEdit* u = Edit(ts_grossgebinde, N("ed_sammelumrechnung", i));
            a->setMaxLength(50);
            SammelArtikelFelder << a;
            SammelUmrechnungFelder << u;
            g->addWidget(new QLabel(QStringLiteral("Artikel %1").arg(i), ts_grossgebinde), i + 1, 0);
            g->addWidget(a, i + 1, 1);
            g->addWidget(u, i + 1, 2);
        }
        g->setRowStretch(7, 1);
    }

    // Quantity discounts
    ts_mengenrabatt = Seite(pc_details, "ts_mengenrabatt", "Mengenrabatt");
    {
        auto* g = new QGridLayout(ts_mengenrabatt);
        for (int i = 1; i <= 3; ++i) {
            auto* box = new QGroupBox(QStringLiteral("Nachlaß %1").arg(i), ts_mengenrabatt);
            auto* f = new QFormLayout(box);
            QLineEdit* m = Edit(box, N("ed_menge_verminderung", i));
            QLineEdit* b = Edit(box, N("ed_betrag_verminderung", i));
            f->addRow(T("Menge >="), m);
            auto* pz = new QHBoxLayout;
            pz->addWidget(b);
            pz->addWidget(new QLabel(QStringLiteral("%"), box));
            f->addRow(T("Prozente"), pz);
            MengeVerminderungFelder << m;
            BetragVerminderungFelder << b;
            g->addWidget(box, 0, i - 1);
        }
        g->setRowStretch(1, 1);
    }

    // Cash discount and discount
    ts_skonto = Seite(pc_details, "ts_skonto", "Skonto/Rabatt");
    {
        auto* v = new QVBoxLayout(ts_skonto);
        cb_skontofaehig = MakeCheck(ts_skonto, "cb_skontofaehig", T("Skontofähig"));
        cb_rabattfaehig = MakeCheck(ts_skonto, "cb_rabattfaehig", T("Rabattfähig"));
        cb_gebraucht = MakeCheck(ts_skonto, "cb_gebraucht", T("gebrauchter Artikel"));
        QLabel* hinweis = MakeLabel(ts_skonto, "lbl_differenzbesteuerung", T("<< für Differenzbesteuerung"));
        cb_gebraucht->hide();
        hinweis->hide();
        v->addWidget(cb_skontofaehig);
        v->addWidget(cb_rabattfaehig);
        v->addWidget(cb_gebraucht);
        v->addWidget(hinweis);
        v->addStretch();
    }

    // Fill quantities and revenue accounts
    ts_konten = Seite(pc_details, "ts_konten", "Füllmenge/Konten");
    {
        auto* f = new QFormLayout(ts_konten);
        ed_konto_inland = Zeile(f, MakeEdit(ts_konten, "ed_konto_inland"), "Erlöskonto Inland");
        ed_konto_ausland = Zeile(f, MakeEdit(ts_konten, "ed_konto_ausland"), "Erlöskonto Ausland");
        ed_konto_eu = Zeile(f, MakeEdit(ts_konten, "ed_konto_eu"), "Erlöskonto EU");
        for (QLineEdit* e : {ed_konto_inland, ed_konto_ausland, ed_konto_eu})
            e->setMaxLength(10);
        auto* nenn = new QHBoxLayout;
        ed_nennfuellmenge = MakeEdit(ts_konten, "ed_nennfuellmenge");
        cb_nennfuellmengeeh = MakeCombo(ts_konten, "cb_nennfuellmengeeh");
        nenn->addWidget(ed_nennfuellmenge);
        nenn->addWidget(cb_nennfuellmengeeh);
        f->addRow(T("Nennfüllmenge"), nenn);
        auto* basis = new QHBoxLayout;
        ed_basismenge = MakeEdit(ts_konten, "ed_basismenge");
        cb_basismengeeh = MakeCombo(ts_konten, "cb_basismengeeh");
        basis->addWidget(ed_basismenge);
        basis->addWidget(cb_basismengeeh);
        f->addRow(T("Basismenge"), basis);
    }

    // Suppliers
    ts_lieferanten = Seite(pc_details, "ts_lieferanten", "Lieferanten");
    {
        auto* h = new QHBoxLayout(ts_lieferanten);
        for (int i = 1; i <= 2; ++i) {
            auto* box = new QGroupBox(QStringLiteral("Lieferant %1").arg(i), ts_lieferanten);
            auto* f = new QFormLayout(box);
            auto* nr = new QHBoxLayout;
            QLineEdit* nummer = Edit(box, N("ed_lieferant", i));
            QPushButton* knopf = MakeButton(box, i == 1 ? "btn_lieferant1" : "btn_lieferant2", T("…"));
            nr->addWidget(nummer);
            nr->addWidget(knopf);
            f->addRow(T("Nr."), nr);
            QLineEdit* name = Edit(box, QStringLiteral("ed_lieferant%1name").arg(i));
            name->setMaxLength(50);
            f->addRow(T("Name"), name);
            f->addRow(T("Einkaufspreis"), Edit(box, QStringLiteral("ed_lieferant%1einkaufspreis").arg(i)));
            QLineEdit* fremd = Edit(box, N("ed_fremdartikel", i));
            fremd->setMaxLength(50);
            f->addRow(T("Fremdartikel"), fremd);
            (i == 1 ? ed_lieferant1 : ed_lieferant2) = nummer;
            (i == 1 ? btn_lieferant1 : btn_lieferant2) = knopf;
            h->addWidget(box);
        }
    }

    // Picture
    ts_bild = Seite(pc_details, "ts_bild", "Artikelbild");
    {
        auto* g = new QGridLayout(ts_bild);
        // The picture keeps its own size inside the box, or is scaled down to fit it.
        auto* rahmen = new QFrame(ts_bild);
        rahmen->setFixedSize(260, 160);
        rahmen->setFrameShape(QFrame::Box);
        im_bild = MakeLabel(rahmen, "im_bild", QString());
        im_bild->setWordWrap(false);
        im_bild->setGeometry(0, 0, 260, 160);
        g->addWidget(rahmen, 0, 0, 7, 1);
        ed_bild = MakeEdit(ts_bild, "ed_bild");
        ed_bild->setMaxLength(200);
        btn_bild = MakeButton(ts_bild, "btn_bild", T("…"));
        g->addWidget(new QLabel(T("Pfad der Bilddatei"), ts_bild), 0, 1);
        g->addWidget(ed_bild, 1, 1);
        g->addWidget(btn_bild, 1, 2);
        const struct {
            const char* name;
            const char* caption;
        } flags[] = {{"cb_bildaufrechnung", "Bild auf Rechnung"}, {"cb_bildauflieferschein", "Bild auf Lieferschein"},
                     {"cb_bildaufangebot", "Bild auf Angebot"},   {"cb_bildaufauftrag", "Bild auf Auftrag"},
                     {"cb_bildaufbestellung", "Bild auf Bestellung"}, {"cb_bildaufkasse", "Bild auf Kasse"}};
        int r = 2;
        for (const auto& f : flags)
            g->addWidget(MakeCheck(ts_bild, f.name, T(f.caption)), r++, 1);
        btn_camera = MakeButton(ts_bild, "btn_camera", T("Kamera/Scanner"));
        btn_camera->setToolTip(T("Ein Bild vom Scanner oder von der Kamera verkleinert unter dem Artikelnamen in das BilderArchiv übernehmen"));
        g->addWidget(btn_camera, r, 1);
    }

    // Deposit and free fields
    ts_sonstiges = Seite(pc_details, "ts_sonstiges", "Pfand/Sonstiges");
    {
        auto* g = new QGridLayout(ts_sonstiges);
        for (int i = 1; i <= 5; ++i) {
            QLineEdit* label = Edit(ts_sonstiges, N("ed_sonstiges", i));
            label->setText(QStringLiteral("Sonstiges  %1").arg(i));
            QLineEdit* wert = Edit(ts_sonstiges, N("ed_sonstigeswert", i));
            wert->setMaxLength(100);
            SonstigesLabels << label;
            SonstigesFelder << wert;
            g->addWidget(label, i - 1, 0);
            g->addWidget(wert, i - 1, 1);
        }
        g->addWidget(new QLabel(T("Umrechnung Artikeleinheit in Waageeinheit"), ts_sonstiges), 5, 0);
        g->addWidget(MakeEdit(ts_sonstiges, "ed_umrechnung"), 5, 1);
        g->addWidget(new QLabel(T("Pfandartikel"), ts_sonstiges), 6, 0);
        ed_pfandartikel = MakeEdit(ts_sonstiges, "ed_pfandartikel");
        g->addWidget(ed_pfandartikel, 6, 1);
        cb_nichtsteuerpflichtig =
            MakeCheck(ts_sonstiges, "cb_nichtsteuerpflichtig", T("Nicht Einkommensteuerpflichtig (nur für Shopkasse)"));
        g->addWidget(cb_nichtsteuerpflichtig, 7, 0, 1, 2);
        auto* kalk = new QHBoxLayout;
        ed_preiskalkulation = Named<QComboBox>(ts_sonstiges, "ed_preiskalkulation");
        ZeigtGanz(ed_preiskalkulation, QStringLiteral("keine Preiskalkulation"));
        btn_kalkulieren = MakeButton(ts_sonstiges, "btn_kalkulieren", T("kalkulieren"));
        kalk->addWidget(ed_preiskalkulation, 1);
        kalk->addWidget(btn_kalkulieren);
        g->addWidget(new QLabel(T("Preiskalk."), ts_sonstiges), 8, 0);
        g->addLayout(kalk, 8, 1);
        cb_anzeigen = MakeCheck(ts_sonstiges, "cb_anzeigen", T("diese Lasche standardmäßig anzeigen"));
        g->addWidget(cb_anzeigen, 9, 0, 1, 2);
        for (const char* hidden : {"ed_hauptnummer", "ed_subnummer", "ed_seriennummer"}) {
            QLineEdit* e = MakeEdit(ts_sonstiges, hidden);
            e->hide();
        }
        g->setRowStretch(10, 1);
    }

    // Till fields
    ts_kasse = Seite(pc_details, "ts_kasse", "Gastro/Kasse");
    {
        auto* g = new QGridLayout(ts_kasse);
        const struct {
            const char* name;
            const char* caption;
        } flags[] = {{"cb_kuechenartikel", "Küchenart."}, {"cb_schankartikel", "Schankart."},
                     {"cb_gebaeckartikel", "Gebäckart."}, {"cb_beilage", "Beilage"},
                     {"cb_preisaenderbar", "Preis manuell änderbar"}};
        int r = 0;
        for (const auto& f : flags)
            g->addWidget(MakeCheck(ts_kasse, f.name, T(f.caption)), r++, 0);
        g->addWidget(MakeCheck(ts_kasse, "cb_favorit", T("Favorit")), 0, 1);
        g->addWidget(new QLabel(T("Reihenfolge in  den Favoriten"), ts_kasse), 1, 1);
        g->addWidget(MakeEdit(ts_kasse, "ed_favoritenreihenfolge"), 1, 2);
        g->addWidget(MakeCheck(ts_kasse, "cb_kassaartikel", T("Artikel ist Kassenartikel")), 2, 1);
        g->addWidget(new QLabel(T("Reihenfolge in Kassengruppe"), ts_kasse), 3, 1);
        g->addWidget(MakeEdit(ts_kasse, "ed_reihenfolgeingruppe"), 3, 2);
        g->addWidget(new QLabel(T("PLU"), ts_kasse), 4, 1);
        ed_plu = MakeEdit(ts_kasse, "ed_plu");
        g->addWidget(ed_plu, 4, 2);
        g->addWidget(new QLabel(T("Anzahl Tickets drucken"), ts_kasse), 5, 1);
        auto* tickets = Named<QComboBox>(ts_kasse, "cb_anzahltickets");
        for (int i = 0; i <= 10; ++i)
            tickets->addItem(QString::number(i), i);
        g->addWidget(tickets, 5, 2);
        cb_ausserhaus = MakeCheck(ts_kasse, "cb_ausserhaus", T("Ausserhaus"));
        g->addWidget(cb_ausserhaus, r++, 0);
        ed_buttontext1 = MakeEdit(ts_kasse, "ed_buttontext1");
        ed_buttontext2 = MakeEdit(ts_kasse, "ed_buttontext2");
        ed_buttontext1->setMaxLength(50);
        ed_buttontext2->setMaxLength(50);
        btn_farbe = MakeButton(ts_kasse, "btn_farbe", QString());
        btn_farbe->setMinimumSize(120, 50);
        g->addWidget(ed_buttontext1, 6, 0);
        g->addWidget(ed_buttontext2, 7, 0);
        g->addWidget(btn_farbe, 6, 1, 2, 1);
        g->setRowStretch(8, 1);
    }

    // What new articles carry over
    ts_vortrag = Seite(pc_details, "ts_vortrag", "Vortrag");
    {
        auto* g = new QGridLayout(ts_vortrag);
        rg_suchbegriff = Named<TRadioGroup>(ts_vortrag, "rg_suchbegriff", T("Suchbegriff vortragen von"),
                                            QStringList{T("Artikelname"), T("Artikelnummer")});
        rg_suchbegriff->SetItemIndex(0);
        g->addWidget(rg_suchbegriff, 0, 0);
        me_einheiten = Named<QPlainTextEdit>(ts_vortrag, "me_einheiten");
        me_einheiten->setPlainText(T("stk\nkg\ndag\ng\nm\nm²\nm³\nto\nlfm"));
        g->addWidget(new QLabel(T("Einheiten"), ts_vortrag), 0, 1);
        g->addWidget(me_einheiten, 1, 1);
        g->addWidget(MakeLabel(ts_vortrag, nullptr,
                               T("Neue Einheiten sind nach dem erneuten Öffnen der Artikelstammdaten auswählbar. "
                                 "Eine Einheit hat höchstens 10 Buchstaben.")),
                     2, 1);
        // Defaults of the revenue accounts of new articles: stored with the form, not shown.
        ed_erloeskontoinland = MakeEdit(ts_vortrag, "ed_erloeskontoinland", QStringLiteral("0"));
        ed_erloeskontoausland = MakeEdit(ts_vortrag, "ed_erloeskontoausland", QStringLiteral("0"));
        ed_erloeskontoeu = MakeEdit(ts_vortrag, "ed_erloeskontoeu", QStringLiteral("0"));
        for (QLineEdit* e : {ed_erloeskontoinland, ed_erloeskontoausland, ed_erloeskontoeu})
            e->hide();
    }
    return pc_details;
}
