// Stored receipts on the restaurant till's page "Tagesabrechnungen": the reprint and preview of a receipt (a
// storno as any other), its mail as PDF and the change of its payment kind ("ZAÄ"). The format question and the
// payment-kind rule are the retail till's (zahlungsartaendern.h) over the restaurant's receipts.

#include "core/data/protokoll.h"
#include "core/exceptions.h"
#include "core/prompts.h"
#include "core/session.h"
#include "documents/rules/belegmail.h"
#include "tills/restaurant/einstellungen_g_email.h"
#include "tills/restaurant/frm_barverkauf_g.h"
#include "tills/restaurant/gastrobondruck.h"
#include "tills/restaurant/panel_g_tagesbons.h"
#include "tills/retail/bondruck.h"
#include "tills/retail/frm_zahlungsart.h"
#include "tills/rules/zahlungsartaendern.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

void MeldeFehler(const QString& was, const QString& fehler) {
    ShowMessage(fehler);
    WriteProtokoll(ProtokollText(was + QLatin1Char(' ') + fehler));
}

} // namespace

bool Tfrm_barverkauf_g::BonNachdruck(const TStornoQuelle& bon, int kunde, bool vorschau) {
    const QString format = NachdruckFormat(kunde, AbrechnungsOptionen.A4Abfragen);
    const bool a4 = format == QLatin1String("A4");
    const TDruckerSlot rolle = Drucker.FuerRolle(TDruckerRolle::Rechnung);
    const TGastroBonOptionen& o = GastroDruckOptionen;
    TKassenDruck d;
    d.Drucker = a4 ? o.cb_druckera4 : rolle.Drucker;
    d.Papier = a4 ? o.cb_papiera4 : rolle.Papier;
    d.Zufuhr = a4 ? o.cb_zufuhra4 : rolle.Zufuhr;
    // A reprint is one copy, whatever the settlement prints.
    d.Kopien = 1;
    d.Ziel = vorschau ? TKassenDruck::TZiel::Vorschau : TKassenDruck::TZiel::Drucker;
    const QString was = QStringLiteral("Barverkauf %1 wurde nicht gedruckt!").arg(bon.Nummer);
    // A role without a printer prints nowhere, not on the system's default printer.
    if (!vorschau && d.Drucker.trimmed().isEmpty()) {
        MeldeFehler(was, QStringLiteral("Für den Beleg ist kein Drucker eingestellt!"));
        return false;
    }
    try {
        if (!PrintGastroBonNach(bon.Firma, bon.Periode, bon.Nummer, d, AbrechnungsOptionen.rg_positionssortierung, format)) {
            ShowMessage(kKeineBarverkaufsdaten);
            return false;
        }
    } catch (const std::exception& e) {
        MeldeFehler(was, ExceptionMessage(e));
        return false;
    }
    return true;
}

bool Tfrm_barverkauf_g::BonMailen(const TStornoQuelle& bon, int kunde) {
    const QLineEdit* betreff = m_email->ed_subject_re;
    const QPlainTextEdit* text = m_email->me_body_re;
    const QString was = QStringLiteral("Barverkauf %1 wurde nicht gemailt!").arg(bon.Nummer);
    try {
        DeleteMailAnhaenge(baBarverkaufGastro);
        const QString format = NachdruckFormat(kunde, AbrechnungsOptionen.A4Abfragen);
        if (!PrintGastroBon(bon.Firma, bon.Periode, bon.Nummer, QString(), QString(), QString(), 1, false, false, true,
                            AbrechnungsOptionen.rg_positionssortierung, format)) {
            ShowMessage(kKeineBarverkaufsdaten);
            return false;
        }
        return SendBelegMail(baBarverkaufGastro, bon.Firma, kunde, betreff ? betreff->text() : QString(),
                             text ? text->toPlainText() : QString(), Session().MailClientMode, MainDb(), GastroBonPdfDatei(bon.Nummer));
    } catch (const std::exception& e) {
        MeldeFehler(was, ExceptionMessage(e));
        return false;
    }
}

int Tfrm_barverkauf_g::btn_zahlungsartaendernClick() {
    const std::optional<TStornoQuelle> bon = m_tagesbons->GewaehlterBon();
    if (!bon || !Darf(TGastroAktion::Zahlungsart))
        return 0;
    const int alt = m_tagesbons->GewaehlterWert(QStringLiteral("Zahlungsart")).toInt();
    const auto wahl = [this](int art) { return Zahlungsartwahl ? Zahlungsartwahl(art) : ZahlungsartWaehlen(this, art, 3); };
    int neu = 0;
    return ZahlungsartAendern(*bon, alt, GastroZahlungsartKasse(StornoLage()), wahl, MainDb(), &neu) ? neu : 0;
}
