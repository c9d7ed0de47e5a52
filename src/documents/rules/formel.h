#pragma once

#include <QString>
#include <QStringList>

// The quantity formula of an offer position: an arithmetic expression with a decimal comma, the four basic
// operations, `^` and twenty functions of one argument, written over several lines with "//" comments.

inline const QString kFormelFehler =
    QStringLiteral("Ein Fehler ist in der Formel.\rBitte ändern Sie diese und versuchen Sie es erneut!");

// The expression of the formula lines: each line cut before its first "//", trimmed, joined without a
// separator, so a long expression can span lines.
QString FormelAusdruck(const QStringList& zeilen);

// The value of an expression. An expression that cannot be parsed, or whose value is not a finite number
// (division by zero, the root or logarithm of a negative number, a negative base with a fractional
// exponent), throws ETestException with kFormelFehler.
//
// Syntax: numbers "2", "2,5", "1,2e3"; + - * / with the usual precedence, left to right; a leading minus
// negates the following product; a^n binds tighter than * and /, its exponent a number, optionally signed
// and in parentheses; parentheses; cos sin tg ctg abs sgn sign sqrt ln exp arcsin arccos arctg arcctg sh ch
// th cth heaviside h, each followed by its argument in parentheses, angles in radians. Letters are not
// case-sensitive; blanks are ignored.
//
// A formula comes from a memo or a stored position, so it is bounded: at most kFormelMaxZeichen characters
// without blanks, parentheses and functions nested at most kFormelMaxTiefe deep (the evaluation recurses).
// Beyond them it is refused with kFormelFehler too.
constexpr int kFormelMaxZeichen = 10000;
constexpr int kFormelMaxTiefe = 100;
double BerechneFormel(const QString& ausdruck);
