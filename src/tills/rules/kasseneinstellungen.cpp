/*
 * Moves the till's settings between TKassenEinstellungen and its two stores, driven by one table
 * built from the macro list in the header. Each table row knows its key, kind, default and range
 * and carries two functions that read and write its member, so the loops here need no code per
 * setting. Loading checks each plain value before it reaches its member, while secrets take a
 * separate path by their own key. Saving is split the same way: plain values in one call, changed
 * secrets in another.
 */
#include "tills/rules/kasseneinstellungen.h"

#include "core/data/protokoll.h"
#include "core/secrets.h"

#include <QSettings>
#include <cmath>

namespace {

// The letter is the first character of the kind column turned into text. 'T' has no case of its
// own and takes the default.
constexpr TEinstellungsArt ArtVon(char art) {
    switch (art) {
    case 'B': return TEinstellungsArt::JaNein;
    case 'I': return TEinstellungsArt::Ganzzahl;
    case 'F': return TEinstellungsArt::Dezimal;
    case 'Z': return TEinstellungsArt::Zeit;
    case 'D': return TEinstellungsArt::Datum;
    case 'G': return TEinstellungsArt::Geheim;
    default: return TEinstellungsArt::Text;
    }
}

template <class T>
T Wert(const QVariant& v) {
    return v.value<T>();
}

const QString kZeitformat = QStringLiteral("HH:mm:ss");
const QString kDatumformat = QStringLiteral("yyyy-MM-dd");

// The stored form of a value: times and dates as text, so the file stays readable.
QVariant StoreForm(const TKassenEinstellung& e, const QVariant& wert) {
    switch (e.Art) {
    case TEinstellungsArt::Zeit: return wert.toTime().toString(kZeitformat);
    // An unset date becomes empty text, which PruefeGespeichertenWert reads back as a null date
    // and not as damage.
    case TEinstellungsArt::Datum: return wert.toDate().isValid() ? wert.toDate().toString(kDatumformat) : QString();
    default: return wert;
    }
}

} // namespace

const QList<TKassenEinstellung>& KassenEinstellungsListe() {
// Turns one list line into one table row. #seite and #art make text of the page and kind, while
// e.seite.name becomes a member access such as e.Waagen.ed_wartezeit, so a misspelt page fails to
// compile. The trailing comma joins the rows.
#define RV_KASSE_EINTRAG(seite, art, name, steuerelement, eigenschaft, standard, min, max)                          \
    {QStringLiteral(#seite),                                                                                       \
     ArtVon(#art[0]),                                                                                              \
     QStringLiteral(steuerelement),                                                                                \
     QStringLiteral(eigenschaft),                                                                                  \
     QVariant::fromValue<RV_KASSE_TYP_##art>(standard),                                                            \
     min,                                                                                                          \
     max,                                                                                                          \
     [](const TKassenEinstellungen& e) { return QVariant::fromValue<RV_KASSE_TYP_##art>(e.seite.name); },         \
     [](TKassenEinstellungen& e, const QVariant& v) { e.seite.name = Wert<RV_KASSE_TYP_##art>(v); }},
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid.
    static const QList<TKassenEinstellung> liste = {RV_KASSE_ALLE(RV_KASSE_EINTRAG)};
#undef RV_KASSE_EINTRAG
    return liste;
}

std::optional<QVariant> PruefeGespeichertenWert(const TKassenEinstellung& e, const QVariant& gespeichert) {
    if (!gespeichert.isValid())
        return std::nullopt;
    // A hand-edited ini file gives a list for an unquoted text with a comma.
    const QString text = gespeichert.typeId() == QMetaType::QStringList ? gespeichert.toStringList().join(QStringLiteral(", "))
                                                                         : gespeichert.toString();
    switch (e.Art) {
    case TEinstellungsArt::JaNein: {
        if (gespeichert.typeId() == QMetaType::Bool)
            return gespeichert;
        const QString t = text.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
        return std::nullopt;
    }
    case TEinstellungsArt::Ganzzahl: {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // An out-of-range number is refused, not clamped: with the range 0 to 23, "24" yields
        // nothing and the caller keeps the default.
        if (!ok || v < e.Min || v > e.Max)
            return std::nullopt;
        return v;
    }
    case TEinstellungsArt::Dezimal: {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }
    case TEinstellungsArt::Zeit: {
        const QTime t = QTime::fromString(text.trimmed(), kZeitformat);
        if (!t.isValid())
            return std::nullopt;
        return t;
    }
    case TEinstellungsArt::Datum: {
        if (text.trimmed().isEmpty())
            return QDate();
        const QDate d = QDate::fromString(text.trimmed(), kDatumformat);
        if (!d.isValid())
            return std::nullopt;
        return d;
    }
    case TEinstellungsArt::Text:
    case TEinstellungsArt::Geheim:
        // Text is returned untrimmed, since leading spaces can belong to the value, as in the
        // default of ed_display1.
        return text;
    }
    return std::nullopt;
}

TKassenEinstellungen LadeKassenEinstellungen(QSettings& store, QStringList* beschaedigt) {
    TKassenEinstellungen e;
    store.beginGroup(kKassenSektion);
    for (const TKassenEinstellung& def : KassenEinstellungsListe()) {
        if (def.Art == TEinstellungsArt::Geheim) {
            // The secret's key stands in the property column, so Schluessel() is not used here;
            // the default is handed over as the fallback.
            def.Schreiben(e, ReadSecret(def.Eigenschaft, def.Standard.toString()));
            continue;
        }
        // A key not stored yet is no damage: the member keeps the default from its declaration and
        // nothing is logged.
        if (!store.contains(def.Schluessel()))
            continue;
        const std::optional<QVariant> wert = PruefeGespeichertenWert(def, store.value(def.Schluessel()));
        if (wert) {
            def.Schreiben(e, *wert);
            continue;
        }
        if (beschaedigt)
            *beschaedigt << def.Schluessel();
        WriteProtokoll(ProtokollText(QStringLiteral("Kasseneinstellung ") + def.Schluessel() +
                                     QStringLiteral(" unlesbar, Standardwert verwendet")));
    }
    store.endGroup();
    return e;
}

void SpeichereKassenEinstellungen(QSettings& store, const TKassenEinstellungen& e) {
    store.beginGroup(kKassenSektion);
    for (const TKassenEinstellung& def : KassenEinstellungsListe())
        if (def.Art != TEinstellungsArt::Geheim)
            store.setValue(def.Schluessel(), StoreForm(def, def.Lesen(e)));
    store.endGroup();
    store.sync();
}

bool SpeichereKassenGeheimnisse(const TKassenEinstellungen& e, const TKassenEinstellungen& bisher) {
    bool ok = true;
    for (const TKassenEinstellung& def : KassenEinstellungsListe()) {
        if (def.Art != TEinstellungsArt::Geheim)
            continue;
        const QString neu = def.Lesen(e).toString();
        // Unchanged secrets are skipped, so saving the settings touches the secret store only
        // where the text differs.
        if (neu == def.Lesen(bisher).toString())
            continue;
        RegisterSecretValue(neu);
        // WriteSecret stands before the && so that it still runs for the remaining secrets after
        // one has failed.
        ok = WriteSecret(def.Eigenschaft, neu) && ok;
    }
    return ok;
}

void RegisterKassenGeheimnisse() {
    // Reading a secret registers its value for the log's redaction, also when it lives in the keyring.
    for (const TKassenEinstellung& def : KassenEinstellungsListe())
        if (def.Art == TEinstellungsArt::Geheim) {
            RegisterSecretKey(def.Eigenschaft);
            ReadSecret(def.Eigenschaft);
        }
}
