#include "documents/output/rp_mahnung.h"

const QString Trp_mahnung::kPipeline = QStringLiteral("pl_rechnung");

Trp_mahnung::Trp_mahnung() : TBelegReport(QStringLiteral("rp_mahnung")), rp_mahnung(Report()) {
    using T = Trp_mahnung;
    const auto text = [this](const char* name, void (T::*handler)(TReport&, QString&)) {
        rp_mahnung.OnGetText(QLatin1String(name), [this, handler](TReport& r, QString& t) { (this->*handler)(r, t); });
    };
    text("ppDBText42GetText", &T::ppDBText42GetText);
    text("ppDBText6GetText", &T::ppDBText6GetText);
    text("ppDBText10GetText", &T::ppDBText10GetText);
    text("ppDBText36GetText", &T::ppDBText36GetText);
    rp_mahnung.OnEvent(QStringLiteral("ppFooterBand2BeforePrint"), [this](TReport& r) { ppFooterBand2BeforePrint(r); });
}

void Trp_mahnung::ppDBText42GetText(TReport&, QString& text) { Absenderzeile(text); }
void Trp_mahnung::ppDBText6GetText(TReport&, QString& text) { NummerMitPeriode(QStringLiteral("Periode_re"), text); }
void Trp_mahnung::ppDBText10GetText(TReport&, QString& text) {
    PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
}
void Trp_mahnung::ppDBText36GetText(TReport&, QString& text) { PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text); }
void Trp_mahnung::ppFooterBand2BeforePrint(TReport&) { Fusstexte({"ppDBMemo8", "ppDBMemo5", "ppDBMemo6", "ppDBMemo7"}); }
