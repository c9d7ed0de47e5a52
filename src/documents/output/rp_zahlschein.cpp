#include "documents/output/rp_zahlschein.h"

const QString Trp_zahlschein::kPipeline = QStringLiteral("dp_zahlscheina4quer");

Trp_zahlschein::Trp_zahlschein() : TBelegReport(QStringLiteral("rp_zahlschein")), rp_zahlschein(Report()) {
    using T = Trp_zahlschein;
    const auto text = [this](const char* name, void (T::*handler)(TReport&, QString&)) {
        rp_zahlschein.OnGetText(QLatin1String(name), [this, handler](TReport& r, QString& t) { (this->*handler)(r, t); });
    };
    text("ppDBText51GetText", &T::NameGetText);
    text("ppDBText47GetText", &T::NameGetText);
    text("ppDBText54GetText", &T::ZusatznameGetText);
    text("ppDBText52GetText", &T::StrasseGetText);
    text("ppDBText49GetText", &T::StrasseGetText);
    text("ppDBText53GetText", &T::OrtGetText);
    text("ppDBText50GetText", &T::OrtGetText);
}

namespace {
bool Einmalkunde(TReport& r) { return r.FieldValue(QStringLiteral("Kunde")).toInt() == 0; }
}  // namespace

void Trp_zahlschein::NameGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text = Feld(QStringLiteral("Name_EKU"));
}

void Trp_zahlschein::ZusatznameGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text.clear();
}

void Trp_zahlschein::StrasseGetText(TReport& r, QString& text) {
    if (Einmalkunde(r))
        text = Feld(QStringLiteral("Strasse_Hnr_EKU"));
}

void Trp_zahlschein::OrtGetText(TReport& r, QString& text) {
    if (!Einmalkunde(r)) {
        PlzUndOrt(QStringLiteral("Kunden_PLZ"), QStringLiteral("Kunden_Ort"), text);
        return;
    }
    text = Feld(QStringLiteral("Ort_EKU"));
    PlzUndOrt(QStringLiteral("PLZ_EKU"), QStringLiteral("Ort_EKU"), text);
}
