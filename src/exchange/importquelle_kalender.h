#pragma once

#include "exchange/importassistent_quellen.h"

#include <QDateTime>

// Calendars: iCalendar (.ics, RFC 5545) and vCalendar 1.0 (.vcs, as phones and old organisers write them),
// read through libical in a child process (importquelle_intern.h).
//
// A row for each appointment (VEVENT) and each task (VTODO) of the calendar, in the file's order; the alarms
// and time zones inside are not rows. The columns: "Art" ("Termin" or "Aufgabe"), then SUMMARY, DTSTART,
// DTEND, DUE, LOCATION, DESCRIPTION, ORGANIZER, ATTENDEE, CATEGORIES, UID, STATUS, PRIORITY, CLASS, URL, and
// after them every other property the file uses, in the order it first appears. A property given more than
// once (attendees, categories) is one cell, its values joined by ", ". Dates and times are dates (a time
// in UTC or a named time zone in the program's local time, a floating time as written, a date alone at
// midnight); a person (ORGANIZER, ATTENDEE) is "Name <address>" without "mailto:", or the address alone.
//
// vCalendar 1.0 texts: quoted-printable is decoded and a CHARSET parameter names the code page of the value
// (none: UTF-8 where the bytes are UTF-8, else Windows-1252).
//
// Refused: a file that is no calendar or is broken ("Die Datei ist keine lesbare Kalenderdatei (.ics,
// .vcs)."), entries nested deeper than kKalenderMaxTiefe.
void LiesKalender(const QByteArray& bytes, const TImportQuellOptionen& optionen, const TImportSpaltenEmpfaenger& spalten,
                  const TImportZeilenEmpfaenger& zeile);

constexpr int kKalenderMaxTiefe = 32;
