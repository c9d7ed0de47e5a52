#include "exchange/importquelle_kalender.h"

#include "core/exceptions.h"
#include "exchange/importquelle_intern.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>
#include <libical/ical.h>
#include <libical/vcc.h>
#include <libical/vobject.h>

namespace {

const QString kKaputt = QStringLiteral("Die Datei ist keine lesbare Kalenderdatei (.ics, .vcs).");

const QStringList& Grundspalten() {
    static const QStringList s{QStringLiteral("Art"),         QStringLiteral("SUMMARY"),  QStringLiteral("DTSTART"),    QStringLiteral("DTEND"),
                               QStringLiteral("DUE"),         QStringLiteral("LOCATION"), QStringLiteral("DESCRIPTION"), QStringLiteral("ORGANIZER"),
                               QStringLiteral("ATTENDEE"),    QStringLiteral("CATEGORIES"), QStringLiteral("UID"),      QStringLiteral("STATUS"),
                               QStringLiteral("PRIORITY"),    QStringLiteral("CLASS"),    QStringLiteral("URL")};
    return s;
}

// One appointment or task: its properties by name, the values of a repeated one in the order they stand.
struct TEintrag {
    bool Aufgabe = false;
    QList<QPair<QString, QVariant>> Werte;
};

// The rows: the columns grow by every property met for the first time; a property given twice is joined.
class TKalendertabelle {
public:
    TKalendertabelle() : m_spalten(Grundspalten()) {}

    void Hinzu(const TEintrag& e) {
        if (m_eintraege.size() * qint64(m_spalten.size()) > kImportassistentMaxZellen)
            throw EDatencheck(QStringLiteral("Die Importdatei hat mehr als %L1 Zellen; so viele werden nicht gelesen.").arg(kImportassistentMaxZellen));
        QHash<int, QVariant> zeile;
        zeile.insert(0, e.Aufgabe ? QStringLiteral("Aufgabe") : QStringLiteral("Termin"));
        for (const auto& w : e.Werte) {
            int k = int(m_spalten.indexOf(w.first));
            if (k < 0) {
                ImportSpaltenPruefen(int(m_eintraege.size()) + 1, int(m_spalten.size()));
                k = int(m_spalten.size());
                m_spalten << w.first;
            }
            const QVariant alt = zeile.value(k);
            if (alt.isNull() || alt.toString().isEmpty())
                zeile.insert(k, w.second);
            else if (!w.second.isNull())
                zeile.insert(k, QVariant(alt.toString() + QStringLiteral(", ") + w.second.toString()));
        }
        m_eintraege << zeile;
    }

    void Ausgeben(TKindAusgabe& aus) const {
        aus.Spalten(m_spalten);
        for (int r = 0; r < m_eintraege.size(); ++r) {
            aus.Zeile(r + 1);
            const QHash<int, QVariant>& z = m_eintraege.at(r);
            int letzte = 0;
            for (auto it = z.cbegin(); it != z.cend(); ++it)
                letzte = qMax(letzte, it.key());
            for (int k = 0; k <= letzte; ++k)
                aus.Zelle(z.value(k));
        }
    }

private:
    QStringList m_spalten;
    QList<QHash<int, QVariant>> m_eintraege;
};

// Nesting is checked before a library reads the file: each BEGIN opens, each END closes. A file whose
// calendar is not closed again was cut off (a copy broken off, a download stopped): the vCalendar parser
// would wait for its end without end, libical would read what is there and lose the rest, so it is refused
// at once naming that.
void TiefePruefen(const QByteArray& bytes) {
    int tiefe = 0;
    for (const QByteArray& zeile : bytes.split('\n')) {
        const QByteArray z = zeile.trimmed().toUpper();
        if (z.startsWith("BEGIN:")) {
            if (++tiefe > kKalenderMaxTiefe)
                throw EDatencheck(QStringLiteral("Die Kalenderdatei schachtelt ihre Einträge tiefer als %1 Stufen; sie wird nicht gelesen.").arg(kKalenderMaxTiefe));
        } else if (z.startsWith("END:")) {
            tiefe = qMax(0, tiefe - 1);
        }
    }
    if (tiefe > 0)
        throw EDatencheck(QStringLiteral("Die Kalenderdatei ist unvollständig: ein Eintrag oder der Kalender selbst endet nicht (es fehlt "
                                         "ein „END:“, zuletzt „END:VCALENDAR“). Sie wurde wohl beim Kopieren oder Speichern abgeschnitten "
                                         "und wird nicht gelesen."));
}

QString Person(const QString& adresse, const QString& name) {
    QString a = adresse;
    if (a.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        a = a.mid(7);
    return name.isEmpty() ? a : name + QStringLiteral(" <") + a + QLatin1Char('>');
}

// ---- iCalendar ----

QVariant IcalZeit(icalproperty* p, const icaltimetype& t) {
    if (icaltime_is_null_time(t) || !QDate(t.year, t.month, t.day).isValid())
        return {};
    const QDate tag(t.year, t.month, t.day);
    if (t.is_date)
        return tag.startOfDay();
    const QTime zeit(t.hour, t.minute, t.second);
    if (!zeit.isValid())
        return {};
    if (icaltime_is_utc(t))
        return QDateTime(tag, zeit, Qt::UTC).toLocalTime();
    if (icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
        const char* name = icalparameter_get_tzid(tzid);
        const QTimeZone zone(QByteArray(name ? name : ""));
        if (zone.isValid())
            return QDateTime(tag, zeit, zone).toLocalTime();
    }
    return QDateTime(tag, zeit);
}

QVariant IcalWert(icalproperty* p) {
    icalvalue* v = icalproperty_get_value(p);
    if (!v)
        return {};
    switch (icalvalue_isa(v)) {
    case ICAL_DATE_VALUE: return IcalZeit(p, icalvalue_get_date(v));
    case ICAL_DATETIME_VALUE: return IcalZeit(p, icalvalue_get_datetime(v));
    case ICAL_TEXT_VALUE: {
        const char* t = icalvalue_get_text(v);
        return QString::fromUtf8(t ? t : "");
    }
    case ICAL_CALADDRESS_VALUE: {
        const char* a = icalvalue_get_caladdress(v);
        icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
        const char* name = cn ? icalparameter_get_cn(cn) : nullptr;
        return Person(QString::fromUtf8(a ? a : ""), QString::fromUtf8(name ? name : ""));
    }
    case ICAL_INTEGER_VALUE: return qlonglong(icalvalue_get_integer(v));
    default: {
        const char* t = icalproperty_get_value_as_string(p);
        return QString::fromUtf8(t ? t : "");
    }
    }
}

void IcalEintraege(icalcomponent* c, TKalendertabelle& tabelle) {
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind art = icalcomponent_isa(k);
        if (art == ICAL_VEVENT_COMPONENT || art == ICAL_VTODO_COMPONENT) {
            TEintrag e;
            e.Aufgabe = art == ICAL_VTODO_COMPONENT;
            for (icalproperty* p = icalcomponent_get_first_property(k, ICAL_ANY_PROPERTY); p;
                 p = icalcomponent_get_next_property(k, ICAL_ANY_PROPERTY)) {
                const char* name = icalproperty_get_property_name(p);
                if (name)
                    e.Werte.append({QString::fromUtf8(name).toUpper(), IcalWert(p)});
            }
            tabelle.Hinzu(e);
        } else if (art == ICAL_VCALENDAR_COMPONENT || art == ICAL_XROOT_COMPONENT) {
            IcalEintraege(k, tabelle);
        }
    }
}

void IcalLesen(const QByteArray& text, TKindAusgabe& aus) {
    icalerror_set_errors_are_fatal(0);
    icalcomponent* wurzel = icalparser_parse_string(text.constData());
    if (!wurzel)
        aus.Fehler(kKaputt);
    const icalcomponent_kind art = icalcomponent_isa(wurzel);
    if (art != ICAL_VCALENDAR_COMPONENT && art != ICAL_XROOT_COMPONENT)
        aus.Fehler(kKaputt);
    // A calendar's entries are its children; several calendars in one file stand under a root of their own.
    TKalendertabelle tabelle;
    IcalEintraege(wurzel, tabelle);
    tabelle.Ausgeben(aus);
}

// ---- vCalendar 1.0 ----

// The vCalendar parser takes the byte 0xFF (a "ÿ" in Latin-1) for the end of its input, and inside a
// quoted-printable value it then waits for more input without end. Each 0xFF goes to the parser as a
// control character the file does not use, and comes back as 0xFF in the values.
struct TVcalErsatz {
    QByteArray Text;
    char Ersatz = 0;  // 0: the file has no 0xFF
};

TVcalErsatz VcalOhneFF(const QByteArray& text) {
    if (!text.contains('\xFF'))
        return {text, 0};
    for (char c = 0x01; c < 0x20; ++c) {
        if (c == '\t' || c == '\n' || c == '\r' || text.contains(c))
            continue;
        QByteArray t = text;
        t.replace('\xFF', c);
        return {t, c};
    }
    throw EDatencheck(kKaputt);
}

// The stand-in for 0xFF in the file the child reads (VcalLesen sets it; a child reads one file).
char gVcalErsatz = 0;

// The bytes of a vCalendar value (the parser widens each byte into a wide character).
QByteArray VcalBytes(VObject* o) {
    QByteArray b;
    switch (vObjectValueType(o)) {
    case VCVT_STRINGZ: {
        const char* s = vObjectStringZValue(o);
        b = QByteArray(s ? s : "");
        break;
    }
    case VCVT_USTRINGZ: {
        const wchar_t* u = vObjectUStringZValue(o);
        // Line breaks come as the separators of Unicode: a carriage return as U+2029, a line feed as U+2028.
        for (; u && *u && b.size() < kImportassistentMaxZelltext * 4; ++u)
            b.append(*u == 0x2028 ? '\n' : *u == 0x2029 ? '\r' : char(*u & 0xFF));
        break;
    }
    case VCVT_UINT: return QByteArray::number(vObjectIntegerValue(o));
    case VCVT_ULONG: return QByteArray::number(qulonglong(vObjectLongValue(o)));
    default: return {};
    }
    if (gVcalErsatz)
        b.replace(gVcalErsatz, '\xFF');
    return b;
}

QString VcalParameter(VObject* o, const char* name) {
    VObject* p = isAPropertyOf(o, name);
    return p ? QString::fromLatin1(VcalBytes(p)).trimmed() : QString();
}

QString VcalText(VObject* o) {
    const QByteArray b = VcalBytes(o).replace("\r\n", "\n");
    const QString zeichensatz = VcalParameter(o, "CHARSET");
    if (!zeichensatz.isEmpty()) {
        QStringDecoder d(zeichensatz.toLatin1().constData());
        if (d.isValid())
            return d(b);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString t = utf8(b);
    if (!utf8.hasError())
        return t;
    return ImportCodepageText(b, "windows-1252");
}

// vCalendar's times: "20240315T103000Z", "20240315T103000" (floating), "20240315".
QVariant VcalZeit(const QString& t) {
    static const QRegularExpression m(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})(?:T(\\d{2}):?(\\d{2}):?(\\d{2})?(Z)?)?$"));
    const auto r = m.match(t.trimmed());
    if (!r.hasMatch())
        return t;
    const QDate tag(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).toInt());
    if (!tag.isValid())
        return t;
    if (r.captured(4).isEmpty())
        return tag.startOfDay();
    const QTime zeit(r.captured(4).toInt(), r.captured(5).toInt(), r.captured(6).toInt());
    if (!zeit.isValid())
        return t;
    return r.captured(7).isEmpty() ? QDateTime(tag, zeit) : QDateTime(tag, zeit, Qt::UTC).toLocalTime();
}

bool IstZeitspalte(const QString& name) {
    return name == QLatin1String("DTSTART") || name == QLatin1String("DTEND") || name == QLatin1String("DUE") ||
           name == QLatin1String("DCREATED") || name == QLatin1String("LAST-MODIFIED") || name == QLatin1String("COMPLETED") ||
           name == QLatin1String("DTSTAMP") || name == QLatin1String("CREATED");
}

void VcalEintraege(VObject* o, TKalendertabelle& tabelle, int tiefe) {
    if (tiefe > kKalenderMaxTiefe)
        throw EDatencheck(QStringLiteral("Die Kalenderdatei schachtelt ihre Einträge tiefer als %1 Stufen; sie wird nicht gelesen.").arg(kKalenderMaxTiefe));
    VObjectIterator i;
    initPropIterator(&i, o);
    while (moreIteration(&i)) {
        VObject* p = nextVObject(&i);
        const QString name = QString::fromLatin1(vObjectName(p)).toUpper();
        if (name == QLatin1String(VCEventProp) || name == QLatin1String(VCTodoProp)) {
            TEintrag e;
            e.Aufgabe = name == QLatin1String(VCTodoProp);
            VObjectIterator j;
            initPropIterator(&j, p);
            while (moreIteration(&j)) {
                VObject* q = nextVObject(&j);
                const QString n = QString::fromLatin1(vObjectName(q)).toUpper();
                if (vObjectValueType(q) == VCVT_VOBJECT || vObjectValueType(q) == VCVT_NOVALUE)
                    continue;  // an alarm or another entry inside
                const QString text = VcalText(q);
                if (IstZeitspalte(n))
                    e.Werte.append({n, VcalZeit(text)});
                else if (n == QLatin1String("ORGANIZER") || n == QLatin1String("ATTENDEE"))
                    e.Werte.append({n, Person(text, QString())});
                else
                    e.Werte.append({n, text});
            }
            tabelle.Hinzu(e);
        } else if (name == QLatin1String(VCCalProp)) {
            VcalEintraege(p, tabelle, tiefe + 1);
        }
    }
}

void VcalLesen(const QByteArray& bytes, TKindAusgabe& aus) {
    const TVcalErsatz ohneFF = VcalOhneFF(bytes);
    const QByteArray& text = ohneFF.Text;
    gVcalErsatz = ohneFF.Ersatz;
    VObject* liste = Parse_MIME(text.constData(), static_cast<unsigned long>(text.size()));
    if (!liste)
        aus.Fehler(kKaputt);
    TKalendertabelle tabelle;
    bool kalender = false;
    for (VObject* o = liste; o; o = nextVObjectInList(o)) {
        if (QString::fromLatin1(vObjectName(o)).toUpper() != QLatin1String(VCCalProp))
            continue;
        kalender = true;
        VcalEintraege(o, tabelle, 1);
    }
    if (!kalender)
        aus.Fehler(kKaputt);
    tabelle.Ausgeben(aus);
}

}  // namespace

void LiesKalender(const QByteArray& bytes, const TImportQuellOptionen&, const TImportSpaltenEmpfaenger& spalten,
                  const TImportZeilenEmpfaenger& zeile) {
    ImportGroessePruefen(bytes.size());
    QByteArray text = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // A NUL ends the text for the parsers: what follows it is no part of the calendar.
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    TZeilensammler sammler(false, spalten, zeile);
    // The looks at the whole text run in the child as well, before libical reads it: for a large calendar they take
    // seconds, which the window meanwhile shows and lets stop.
    LiesImKind({text, QString(), {}}, kKaputt,
               [&](const QByteArray&, TKindAusgabe& aus) {
                   if (!text.toUpper().contains("BEGIN:VCALENDAR"))
                       aus.Fehler(kKaputt);
                   TiefePruefen(text);
                   static const QRegularExpression version1(QStringLiteral("^VERSION\\s*:\\s*1\\.0\\s*$"),
                                                            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
                   if (version1.match(QString::fromLatin1(text)).hasMatch())
                       VcalLesen(text, aus);
                   else
                       IcalLesen(text, aus);
               },
               sammler);
    sammler.Ende();
}
