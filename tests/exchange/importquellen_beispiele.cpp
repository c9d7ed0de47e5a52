#include "importquellen_beispiele.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <libical/ical.h>
#include <libical/vobject.h>
// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}
#include <readstat.h>
#include <stdexcept>

namespace {

QByteArray Cp850(const char* utf8) {
    // The few letters the fixtures need, as DOS code page 850 has them.
    QByteArray b;
    const QString t = QString::fromUtf8(utf8);
    for (const QChar c : t) {
        switch (c.unicode()) {
        case u'ä': b += '\x84'; break;
        case u'ö': b += '\x94'; break;
        case u'ü': b += '\x81'; break;
        case u'Ä': b += '\x8e'; break;
        case u'Ö': b += '\x99'; break;
        case u'Ü': b += '\x9a'; break;
        case u'ß': b += '\xe1'; break;
        case u'×': b += '\x9e'; break;
        default: b += char(c.toLatin1()); break;
        }
    }
    return b;
}

QByteArray Lesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void Schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        throw std::runtime_error("cannot write " + pfad.toStdString());
}

struct TArtikel {
    const char* nr;
    const char* name;
    double preis;
    int lager;
    const char* gruppe;  // null: empty
    double zugang;
    QDateTime angelegt;  // invalid: none
    const char* beschreibung;
    int einheit;
};

const TArtikel kArtikel[] = {
    {"A100", "Schraube M8", 1.5, 10, "Eisenwaren", 5, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "verzinkt, für Holz und Dübel", 1},
    {"A101", "Mutter M8", 0.2, 0, "Eisenwaren", 0, QDateTime(), "", 2},
    {"A102", "Dübel 8 mm", 1234.5, 3, nullptr, 2, QDateTime(QDate(2024, 3, 15), QTime(10, 30)), "Größe 8 × 40", 1},
};

constexpr long kSdn0 = 1721425;

}  // namespace

QByteArray ParadoxArtikel(QByteArray& mb) {
    QTemporaryDir ordner;
    const QByteArray db = QFile::encodeName(ordner.filePath(QStringLiteral("artikel.db")));
    const QByteArray blob = QFile::encodeName(ordner.filePath(QStringLiteral("artikel.mb")));
    pxdoc_t* px = PX_new();
    struct TSpalte {
        const char* name;
        char typ;
        int laenge;
    } spalten[] = {{"Artikel", pxfAlpha, 15},      {"Name_AR", pxfAlpha, 50},    {"Preis1", pxfNumber, 8},
                   {"Lagerbestand", pxfLong, 4},   {"HilfString1", pxfAlpha, 30}, {"HilfDouble1", pxfNumber, 8},
                   {"Anlagedatum", pxfTimestamp, 8}, {"Beschreibung", pxfMemoBLOb, 20}};
    const int n = int(std::size(spalten));
    auto* felder = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(n), "felder"));
    for (int i = 0; i < n; ++i) {
        felder[i].px_fname = PX_strdup(px, spalten[i].name);
        felder[i].px_ftype = spalten[i].typ;
        felder[i].px_flen = spalten[i].laenge;
        felder[i].px_fdc = 0;
    }
    if (PX_create_file(px, felder, n, db.constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file");
    PX_set_value(px, "codepage", 850);
    PX_set_tablename(px, "artikel");
    if (PX_set_blob_file(px, blob.constData()) < 0)
        throw std::runtime_error("PX_set_blob_file");
    for (const TArtikel& a : kArtikel) {
        auto** werte = static_cast<pxval_t**>(px->malloc(px, sizeof(pxval_t*) * size_t(n), "werte"));
        for (int i = 0; i < n; ++i) {
            MAKE_PXVAL(px, werte[i]);
            werte[i]->type = spalten[i].typ;
        }
        auto text = [&](int i, const QByteArray& t) {
            if (t.isEmpty()) {
                werte[i]->isnull = 1;
                return;
            }
            werte[i]->value.str.val = PX_strdup(px, t.constData());
            werte[i]->value.str.len = int(t.size());
        };
        text(0, a.nr);
        text(1, Cp850(a.name));
        werte[2]->value.dval = a.preis;
        werte[3]->value.lval = a.lager;
        text(4, a.gruppe ? QByteArray(a.gruppe) : QByteArray());
        werte[5]->value.dval = a.zugang;
        if (a.angelegt.isValid()) {
            const QDate t = a.angelegt.date();
            const long tage = PX_GregorianToSdn(t.year(), t.month(), t.day()) - kSdn0;
            werte[6]->value.dval = double(tage) * 86400000.0 + double(a.angelegt.time().msecsSinceStartOfDay());
        } else {
            werte[6]->isnull = 1;
        }
        text(7, Cp850(a.beschreibung));
        if (PX_insert_record(px, werte) < 0)
            throw std::runtime_error("PX_insert_record");
    }
    PX_close(px);
    PX_delete(px);
    mb = Lesen(QFile::decodeName(blob));
    return Lesen(QFile::decodeName(db));
}

QByteArray ParadoxMemos(const QList<QByteArray>& memos, QByteArray& mb) {
    QTemporaryDir ordner;
    const QByteArray db = QFile::encodeName(ordner.filePath(QStringLiteral("memos.db")));
    const QByteArray blob = QFile::encodeName(ordner.filePath(QStringLiteral("memos.mb")));
    pxdoc_t* px = PX_new();
    auto* felder = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * 2, "felder"));
    felder[0] = {PX_strdup(px, "Nr"), pxfShort, 2, 0};
    felder[1] = {PX_strdup(px, "Text"), pxfMemoBLOb, 20, 0};
    if (PX_create_file(px, felder, 2, db.constData(), pxfFileTypNonIndexDB) < 0)
        throw std::runtime_error("PX_create_file");
    PX_set_value(px, "codepage", 1252);
    if (PX_set_blob_file(px, blob.constData()) < 0)
        throw std::runtime_error("PX_set_blob_file");
    short nr = 0;
    for (const QByteArray& m : memos) {
        auto** werte = static_cast<pxval_t**>(px->malloc(px, sizeof(pxval_t*) * 2, "werte"));
        MAKE_PXVAL(px, werte[0]);
        werte[0]->type = pxfShort;
        werte[0]->value.lval = ++nr;
        MAKE_PXVAL(px, werte[1]);
        werte[1]->type = pxfMemoBLOb;
        if (m.isEmpty()) {
            werte[1]->isnull = 1;
        } else {
            werte[1]->value.str.val = static_cast<char*>(px->malloc(px, size_t(m.size()) + 1, "memo"));
            std::memcpy(werte[1]->value.str.val, m.constData(), size_t(m.size()) + 1);
            werte[1]->value.str.len = int(m.size());
        }
        if (PX_insert_record(px, werte) < 0)
            throw std::runtime_error("PX_insert_record");
    }
    PX_close(px);
    PX_delete(px);
    mb = Lesen(QFile::decodeName(blob));
    return Lesen(QFile::decodeName(db));
}

namespace {

ssize_t SpssSchreiber(const void* daten, size_t laenge, void* ctx) {
    static_cast<QByteArray*>(ctx)->append(static_cast<const char*>(daten), qsizetype(laenge));
    return ssize_t(laenge);
}

// SPSS counts seconds from 14 October 1582.
double SpssSekunden(const QDateTime& d) {
    const QDateTime null(QDate(1582, 10, 14), QTime(0, 0), Qt::UTC);
    return double(null.msecsTo(QDateTime(d.date(), d.time(), Qt::UTC))) / 1000.0;
}

// Ends the file `w` writes into `aus`.
QByteArray SpssEnde(readstat_writer_t* w, const QByteArray& aus) {
    const readstat_error_t e = readstat_end_writing(w);
    readstat_writer_free(w);
    if (e != READSTAT_OK)
        throw std::runtime_error(std::string("ReadStat: ") + readstat_error_message(e));
    return aus;
}

}  // namespace

QByteArray SpssArtikel(bool komprimiert) {
    QByteArray aus;
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, SpssSchreiber);
    if (komprimiert)
        readstat_writer_set_compression(w, READSTAT_COMPRESS_ROWS);
    readstat_label_set_t* einheiten = readstat_add_label_set(w, READSTAT_TYPE_DOUBLE, "einheiten");
    readstat_label_double_value(einheiten, 1, "Stück");
    readstat_label_double_value(einheiten, 2, "Packung");
    const QStringList namen{"Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "HilfDouble1", "Anlagedatum", "Einheit"};
    auto variable = [&](int i, readstat_type_t typ, size_t breite) {
        return readstat_add_variable(w, namen.at(i).toLatin1().constData(), typ, breite);
    };
    readstat_variable_t* v[8];
    v[0] = variable(0, READSTAT_TYPE_STRING, 15);
    v[1] = variable(1, READSTAT_TYPE_STRING, 50);
    v[2] = variable(2, READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v[2], "F10.2");
    v[3] = variable(3, READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v[3], "F8.0");
    v[4] = variable(4, READSTAT_TYPE_STRING, 30);
    v[5] = variable(5, READSTAT_TYPE_DOUBLE, 0);
    v[6] = variable(6, READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v[6], "DATETIME20");
    v[7] = variable(7, READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_label_set(v[7], einheiten);
    const readstat_error_t e = readstat_begin_writing_sav(w, &aus, std::size(kArtikel));
    if (e != READSTAT_OK)
        throw std::runtime_error(std::string("ReadStat: ") + readstat_error_message(e));
    for (const TArtikel& a : kArtikel) {
        readstat_begin_row(w);
        readstat_insert_string_value(w, v[0], a.nr);
        readstat_insert_string_value(w, v[1], a.name);
        readstat_insert_double_value(w, v[2], a.preis);
        readstat_insert_double_value(w, v[3], a.lager);
        readstat_insert_string_value(w, v[4], a.gruppe ? a.gruppe : "");
        readstat_insert_double_value(w, v[5], a.zugang);
        if (a.angelegt.isValid())
            readstat_insert_double_value(w, v[6], SpssSekunden(a.angelegt));
        else
            readstat_insert_missing_value(w, v[6]);
        readstat_insert_double_value(w, v[7], a.einheit);
        readstat_end_row(w);
    }
    return SpssEnde(w, aus);
}

QByteArray LotusArtikel(quint16 version) {
    const bool quattro = version >= 0x5120;
    QByteArray b;
    auto satz = [&](quint16 art, const QByteArray& daten) {
        b += char(art & 0xFF);
        b += char(art >> 8);
        b += char(daten.size() & 0xFF);
        b += char(daten.size() >> 8);
        b += daten;
    };
    auto u16 = [](int w) {
        QByteArray b(2, '\0');
        b[0] = char(w & 0xFF);
        b[1] = char((w >> 8) & 0xFF);
        return b;
    };
    auto kopf = [&](int spalte, int zeile, quint8 format = 0xFF) { return QByteArray(QByteArray(1, char(format)) + u16(spalte) + u16(zeile)); };
    auto zahl = [](double x) {
        QByteArray d(8, '\0');
        const quint64 bits = qToLittleEndian(std::bit_cast<quint64>(x));
        std::memcpy(d.data(), &bits, 8);
        return d;
    };
    // A label: its alignment prefix and the text ending in NUL; Quattro keeps the text's length before it.
    auto text = [&](int spalte, int zeile, const QByteArray& t) {
        if (t.isEmpty())
            return;
        satz(0x0F, kopf(spalte, zeile) + '\'' + (quattro ? QByteArray(1, char(t.size())) : QByteArray()) + t + '\0');
    };
    auto nummer = [&](int spalte, int zeile, double x, quint8 format = 0xFF) { satz(0x0E, kopf(spalte, zeile, format) + zahl(x)); };
    satz(0x00, u16(version));
    satz(0x06, u16(0) + u16(0) + u16(6) + u16(3));
    const char* titel[] = {"Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "HilfDouble1", "Anlagedatum"};
    for (int k = 0; k < 7; ++k)
        text(k, 0, titel[k]);
    int zeile = 1;
    for (const TArtikel& a : kArtikel) {
        text(0, zeile, a.nr);
        text(1, zeile, Cp850(a.name));
        nummer(2, zeile, a.preis);
        // A whole number as Lotus's INTEGER record, the group as a formula's stored result would not be text.
        satz(0x0D, kopf(3, zeile) + u16(a.lager));
        text(4, zeile, a.gruppe ? QByteArray(a.gruppe) : QByteArray());
        // A formula (the constant itself) with its stored result.
        const QByteArray formel = QByteArray(1, '\0') + zahl(a.zugang) + '\x03';
        satz(0x10, kopf(5, zeile) + zahl(a.zugang) + u16(int(formel.size())) + formel);
        if (a.angelegt.isValid()) {
            // A serial date (days since 30 December 1899, the time as a fraction) in the format "day-month-year".
            const double serie = double(QDate(1899, 12, 30).daysTo(a.angelegt.date())) + a.angelegt.time().msecsSinceStartOfDay() / 86400000.0;
            nummer(6, zeile, serie, 0x72);
        }
        ++zeile;
    }
    satz(0x01, {});
    return b;
}

QByteArray SpssPortabel() {
    QByteArray aus;
    readstat_writer_t* w = readstat_writer_init();
    readstat_set_data_writer(w, SpssSchreiber);
    readstat_variable_t* v[3];
    v[0] = readstat_add_variable(w, "ARTIKEL", READSTAT_TYPE_STRING, 15);
    v[1] = readstat_add_variable(w, "PREIS1", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v[1], "F10.2");
    v[2] = readstat_add_variable(w, "ANLAGE", READSTAT_TYPE_DOUBLE, 0);
    readstat_variable_set_format(v[2], "DATETIME20");
    if (readstat_begin_writing_por(w, &aus, 2) != READSTAT_OK)
        throw std::runtime_error("ReadStat: portable file");
    for (int i : {0, 2}) {
        const TArtikel& a = kArtikel[i];
        readstat_begin_row(w);
        readstat_insert_string_value(w, v[0], a.nr);
        readstat_insert_double_value(w, v[1], a.preis);
        readstat_insert_double_value(w, v[2], SpssSekunden(a.angelegt));
        readstat_end_row(w);
    }
    return SpssEnde(w, aus);
}

QByteArray Lotus3Artikel(bool wk4) {
    QByteArray b;
    auto satz = [&](quint16 art, const QByteArray& daten) {
        QByteArray kopf(4, '\0');
        qToLittleEndian<quint16>(art, kopf.data());
        qToLittleEndian<quint16>(quint16(daten.size()), kopf.data() + 2);
        b += kopf + daten;
    };
    // A cell's place: its row (2 bytes), its sheet and its column (a byte each).
    auto ort = [](int spalte, int zeile) {
        QByteArray o(4, '\0');
        qToLittleEndian<quint16>(quint16(zeile), o.data());
        o[3] = char(spalte);
        return o;
    };
    auto text = [&](int spalte, int zeile, const QByteArray& t) {
        if (!t.isEmpty())
            satz(0x16, ort(spalte, zeile) + '\'' + t + '\0');
    };
    // Release 3 keeps a number in 10 bytes (the processor's extended precision), Release 4 in 8.
    auto nummer = [&](int spalte, int zeile, double x) {
        if (wk4) {
            QByteArray d(8, '\0');
            qToLittleEndian<quint64>(std::bit_cast<quint64>(x), d.data());
            satz(0x27, ort(spalte, zeile) + d);
        } else {
            const long double l = x;
            QByteArray d(10, '\0');
            std::memcpy(d.data(), &l, 10);
            satz(0x17, ort(spalte, zeile) + d);
        }
    };
    // The file's beginning: the version (0x1000 Release 3, 0x1002 Release 4), the last sheet's number (0).
    QByteArray anfang(26, '\0');
    qToLittleEndian<quint16>(wk4 ? 0x1002 : 0x1000, anfang.data());
    satz(0x00, anfang);
    const char* titel[] = {"Artikel", "Name_AR", "Preis1", "Lagerbestand", "HilfString1", "HilfDouble1", "Anlagedatum"};
    for (int k = 0; k < 7; ++k)
        text(k, 0, titel[k]);
    int zeile = 1;
    for (const TArtikel& a : kArtikel) {
        text(0, zeile, a.nr);
        text(1, zeile, QString::fromUtf8(a.name).toLatin1());
        nummer(2, zeile, a.preis);
        nummer(3, zeile, a.lager);
        text(4, zeile, a.gruppe ? QByteArray(a.gruppe) : QByteArray());
        nummer(5, zeile, a.zugang);
        // The date as its serial number: the format that shows it as a date lives in the separate format file.
        if (a.angelegt.isValid())
            nummer(6, zeile, double(QDate(1899, 12, 30).daysTo(a.angelegt.date())) + a.angelegt.time().msecsSinceStartOfDay() / 86400000.0);
        ++zeile;
    }
    satz(0x01, {});
    return b;
}

namespace {

struct TTermin {
    const char* art;  // VEVENT, VTODO
    const char* name;
    const char* ort;
    const char* beschreibung;
    QDateTime beginn;  // UTC
    const char* teilnehmer[2];
    const char* uid;
};

const TTermin kTermine[] = {
    {"VEVENT", "Müller Jörg", "Graz", "Beratung, Küche\nzweiter Termin", QDateTime(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC),
     {"mailto:joerg@example.org", "mailto:anna@example.org"}, "t1@rv"},
    {"VEVENT", "Huber Anna", "Wien", "Lieferung", QDateTime(QDate(2024, 5, 7), QTime(13, 30), Qt::UTC), {"mailto:anna@example.org", nullptr}, "t2@rv"},
    {"VTODO", "Weiß Ömer", "Linz", "Angebot schicken", QDateTime(QDate(2024, 5, 8), QTime(9, 15), Qt::UTC), {nullptr, nullptr}, "t3@rv"},
};

icaltimetype IcalUtc(const QDateTime& d) {
    icaltimetype t = icaltime_null_time();
    t.year = d.date().year();
    t.month = d.date().month();
    t.day = d.date().day();
    t.hour = d.time().hour();
    t.minute = d.time().minute();
    t.second = d.time().second();
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

}  // namespace

QByteArray KalenderIcs() {
    icalcomponent* kal = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(kal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(kal, icalproperty_new_prodid("-//RudadaVidezad//Tests//DE"));
    for (const TTermin& t : kTermine) {
        const bool aufgabe = std::strcmp(t.art, "VTODO") == 0;
        icalcomponent* e = icalcomponent_new(aufgabe ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT);
        icalcomponent_add_property(e, icalproperty_new_uid(t.uid));
        icalcomponent_add_property(e, icalproperty_new_summary(t.name));
        icalcomponent_add_property(e, icalproperty_new_location(t.ort));
        icalcomponent_add_property(e, icalproperty_new_description(t.beschreibung));
        icalcomponent_add_property(e, icalproperty_new_dtstart(IcalUtc(t.beginn)));
        if (aufgabe)
            icalcomponent_add_property(e, icalproperty_new_due(IcalUtc(t.beginn.addDays(2))));
        else
            icalcomponent_add_property(e, icalproperty_new_dtend(IcalUtc(t.beginn.addSecs(3600))));
        for (const char* p : t.teilnehmer) {
            if (!p)
                continue;
            icalproperty* a = icalproperty_new_attendee(p);
            if (std::strstr(p, "anna"))
                icalproperty_add_parameter(a, icalparameter_new_cn("Anna Huber"));
            icalcomponent_add_property(e, a);
        }
        icalcomponent_add_property(e, icalproperty_new_categories("Kunde"));
        icalcomponent_add_property(e, icalproperty_new_x("Stammkunde"));
        icalproperty_set_x_name(icalcomponent_get_first_property(e, ICAL_X_PROPERTY), "X-RV-KUNDENART");
        icalcomponent_add_component(kal, e);
    }
    const QByteArray text(icalcomponent_as_ical_string(kal));
    icalcomponent_free(kal);
    return text;
}

QByteArray KalenderVcs() {
    VObject* kal = newVObject(VCCalProp);
    addPropValue(kal, VCVersionProp, "1.0");
    for (const TTermin& t : kTermine) {
        VObject* e = addProp(kal, t.art);
        // Names and places in Latin-1, as the organisers of their time wrote them, with their CHARSET.
        auto latin1 = [&](const char* name, const char* wert) {
            const QByteArray w = QString::fromUtf8(wert).toLatin1();
            VObject* p = addPropValue(e, name, w.constData());
            addPropValue(p, "CHARSET", "ISO-8859-1");
            return p;
        };
        latin1(VCSummaryProp, t.name);
        latin1(VCLocationProp, t.ort);
        VObject* d = latin1(VCDescriptionProp, t.beschreibung);
        addProp(d, VCQuotedPrintableProp);
        const QString beginn = t.beginn.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
        addPropValue(e, VCDTstartProp, beginn.toLatin1().constData());
        for (const char* p : t.teilnehmer)
            if (p)
                addPropValue(e, VCAttendeeProp, p + 7);
        addPropValue(e, VCUniqueStringProp, t.uid);
    }
    int laenge = 0;
    char* text = writeMemVObject(nullptr, &laenge, kal);
    const QByteArray b(text, laenge);
    free(text);
    cleanVObject(kal);
    return b;
}

void SchreibeImportquellenBeispiele(const QString& ordner, const QString& dbaseOrdner) {
    QDir().mkpath(ordner);
    QByteArray mb;
    Schreiben(ordner + QStringLiteral("/artikel.db"), ParadoxArtikel(mb));
    Schreiben(ordner + QStringLiteral("/artikel.mb"), mb);
    Schreiben(ordner + QStringLiteral("/artikel.sav"), SpssArtikel());
    Schreiben(ordner + QStringLiteral("/artikel.por"), SpssPortabel());
    Schreiben(ordner + QStringLiteral("/artikel.wk1"), LotusArtikel(0x0406));
    Schreiben(ordner + QStringLiteral("/artikel.wks"), LotusArtikel(0x0404));
    Schreiben(ordner + QStringLiteral("/artikel.wq1"), LotusArtikel(0x5120));
    Schreiben(ordner + QStringLiteral("/artikel.wk3"), Lotus3Artikel(false));
    Schreiben(ordner + QStringLiteral("/artikel.wk4"), Lotus3Artikel(true));
    Schreiben(ordner + QStringLiteral("/kunden.ics"), KalenderIcs());
    Schreiben(ordner + QStringLiteral("/kunden.vcs"), KalenderVcs());
    for (const QString& d : QDir(dbaseOrdner).entryList({QStringLiteral("*.dbf"), QStringLiteral("*.dbt"), QStringLiteral("*.fpt")}))
        Schreiben(ordner + QLatin1Char('/') + d, Lesen(dbaseOrdner + QLatin1Char('/') + d));
}
