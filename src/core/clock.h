#pragma once

#include <QDate>
#include <QDateTime>
#include <functional>

// Every reading of the time and every random draw goes through here so tests can fix them.
QDateTime Now();
QDate Date();
void SetFixedNow(const QDateTime& when);  // an invalid value returns to the system clock
void ClearFixedNow();

// A uniform integer in [0, bound). Backed by the system's secure generator unless a test fixes it.
quint32 RandomBounded(quint32 bound);
void SetRandomSource(std::function<quint32()> source);  // empty function returns to the system generator
